#include "engine/scene/transform.h"

#include <atomic>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/object.h"

namespace engine {

namespace {

// Stamps are unique over every transform, so a stamp seen on a parent can never be mistaken for
// one of another object that took its place.
std::atomic<uint64_t> g_lastStamp{0};

}  // namespace

const Transform* Transform::parentTransform() const {
    Object* parent = owner_->parent();
    return parent ? &parent->transform() : nullptr;
}

void Transform::MarkMoved() {
    // Already marked: so is everything below (see moved_), and a game moving one object many
    // times a frame pays for its subtree once.
    if (moved_) return;
    moved_ = true;
    lossyScaleKept_ = false;
    if (watcher_) watcher_->TransformMarked(*this);
    for (Object* child : owner_->children())
        child->transform().MarkMoved();
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::Refresh(const Transform* parent) const {
    // The same steps, in the same order, as a walk down from the root.
    const World base;
    const World& above = parent ? parent->world_ : base;
    world_.origin = above.origin + above.linear * localPosition_;
    glm::mat3 turned = glm::mat3_cast(localRotation_);
    turned[0] *= localScale_.x;
    turned[1] *= localScale_.y;
    turned[2] *= localScale_.z;
    world_.linear = above.linear * turned;
    world_.rotation = above.rotation * localRotation_;
    stamp_ = g_lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    moved_ = false;
}

void Transform::Recompute() const {
    // The marked links up from here; above the first unmarked one everything is up to date. A
    // short fixed buffer covers every real hierarchy, deeper ones use a vector.
    constexpr int kInline = 16;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deep;
    int count = 0;
    const Transform* parent = nullptr;  // the walk down starts below it
    for (const Transform* at = this; at; at = at->parentTransform()) {
        if (!at->moved_) {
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
        parent = &t;
    }
}

glm::mat4 Transform::WorldMatrix() const {
    const World& w = world();
    glm::mat4 m(w.linear);
    m[3] = glm::vec4(w.origin, 1.0f);
    return m;
}

glm::vec3 Transform::position() const {
    if (!parentTransform()) return localPosition_;
    return world().origin;
}

void Transform::WorldPose(glm::vec3& position, glm::quat& rotation) const {
    const World& w = world();
    position = w.origin;
    rotation = w.rotation;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = parentTransform();
    SetLocalPosition(
        parent ? glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const {
    if (!parentTransform()) return localRotation_;
    return world().rotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = parentTransform();
    SetLocalRotation(parent ? glm::inverse(parent->rotation()) * world : world);
}

glm::vec3 Transform::lossyScale() const {
    if (!moved_ && lossyScaleKept_) return lossyScale_;
    glm::vec3 scale(1.0f);
    for (const Transform* at = this; at; at = at->parentTransform())
        scale *= at->localScale_;
    // Unmarked, nothing up the chain can change without marking this one first.
    if (!moved_) {
        lossyScale_ = scale;
        lossyScaleKept_ = true;
    }
    return scale;
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    SetLocalRotation(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                     glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                     glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

void Transform::RotateAroundWorldAxis(const glm::vec3& axis, float degrees) {
    SetRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

}  // namespace engine
