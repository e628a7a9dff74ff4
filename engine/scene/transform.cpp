#include "engine/scene/transform.h"

#include <atomic>
#include <cstring>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/object.h"

namespace engine {

const Transform* Transform::parentTransform() const {
    Object* parent = owner_->parent();
    return parent ? &parent->transform() : nullptr;
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

namespace {

// Stamps are unique over every transform, so a stamp seen on a parent can never be mistaken for
// one of another object that took its place.
std::atomic<uint64_t> g_lastStamp{0};
std::atomic<uint64_t> g_lastPass{0};
// The read pass open on this thread, 0 for none.
thread_local uint64_t t_openPass = 0;

// Bit for bit, so the kept values are exactly what a fresh walk would give (signed zeros too).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void Transform::Refresh(const Transform* parent) const {
    const uint64_t parentStamp = parent ? parent->stamp_ : 0;
    if (stamp_ != 0 && parentStamp == seenParentStamp_ && SameBits(localPosition, seenPosition_) &&
        SameBits(localRotation, seenRotation_) && SameBits(localScale, seenScale_)) {
        return;
    }
    // The same steps, in the same order, as a walk down from the root.
    const World base;
    const World& above = parent ? parent->world_ : base;
    world_.origin = above.origin + above.linear * localPosition;
    glm::mat3 turned = glm::mat3_cast(localRotation);
    turned[0] *= localScale.x;
    turned[1] *= localScale.y;
    turned[2] *= localScale.z;
    world_.linear = above.linear * turned;
    world_.rotation = above.rotation * localRotation;
    seenPosition_ = localPosition;
    seenRotation_ = localRotation;
    seenScale_ = localScale;
    seenParentStamp_ = parentStamp;
    stamp_ = g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

const Transform::World& Transform::world() const {
    // The chain up from here, stopping at an ancestor already brought up to date in the open
    // read pass; a short fixed buffer covers every real hierarchy, deeper ones use a vector.
    const uint64_t pass = t_openPass;
    constexpr int kInline = 16;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deep;
    int count = 0;
    const Transform* parent = nullptr;  // the walk down starts below it
    for (const Transform* at = this; at; at = at->parentTransform()) {
        if (pass != 0 && at->checkedInPass_ == pass) {
            parent = at;
            break;
        }
        if (count < kInline) {
            inlineChain[count] = at;
        } else {
            if (deep.empty()) deep.assign(inlineChain, inlineChain + kInline);
            deep.push_back(at);
        }
        ++count;
    }
    for (int i = count - 1; i >= 0; --i) {
        const Transform& t = count > kInline ? *deep[i] : *inlineChain[i];
        t.Refresh(parent);
        t.checkedInPass_ = pass;
        parent = &t;
    }
    return world_;
}

TransformReadPass::TransformReadPass() {
    t_openPass = g_lastPass.fetch_add(1, std::memory_order_relaxed) + 1;
}

TransformReadPass::~TransformReadPass() {
    t_openPass = 0;
}

uint64_t Transform::worldStamp() const {
    world();
    return stamp_;
}

glm::mat4 Transform::WorldMatrix() const {
    const World& w = world();
    glm::mat4 m(w.linear);
    m[3] = glm::vec4(w.origin, 1.0f);
    return m;
}

glm::vec3 Transform::position() const {
    if (!parentTransform()) return localPosition;
    return world().origin;
}

void Transform::WorldPose(glm::vec3& position, glm::quat& rotation) const {
    const World& w = world();
    position = w.origin;
    rotation = w.rotation;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = parentTransform();
    localPosition =
        parent ? glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    if (!parentTransform()) return localRotation;
    return world().rotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = parentTransform();
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 scale(1.0f);
    for (const Transform* at = this; at; at = at->parentTransform())
        scale *= at->localScale;
    return scale;
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    localRotation = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                    glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                    glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

void Transform::RotateAroundWorldAxis(const glm::vec3& axis, float degrees) {
    SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

}  // namespace engine
