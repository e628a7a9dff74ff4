#include "engine/scene/transform.h"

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

// The chain from the root down to (and with) this transform; a short fixed buffer covers every
// real hierarchy, deeper ones fall back to a vector.
template <class Visit>
void WalkFromRoot(const Transform& leaf, Visit&& visit) {
    constexpr int kInline = 16;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deep;
    int count = 0;
    for (const Transform* at = &leaf; at;) {
        if (count < kInline) {
            inlineChain[count] = at;
        } else {
            if (deep.empty()) deep.assign(inlineChain, inlineChain + kInline);
            deep.push_back(at);
        }
        ++count;
        Object* parent = at->object().parent();
        at = parent ? &parent->transform() : nullptr;
    }
    for (int i = count - 1; i >= 0; --i)
        visit(count > kInline ? *deep[i] : *inlineChain[i]);
}

}  // namespace

glm::mat4 Transform::WorldMatrix() const {
    glm::mat3 linear(1.0f);
    glm::vec3 origin(0.0f);
    WalkFromRoot(*this, [&](const Transform& t) {
        origin += linear * t.localPosition;
        glm::mat3 turned = glm::mat3_cast(t.localRotation);
        turned[0] *= t.localScale.x;
        turned[1] *= t.localScale.y;
        turned[2] *= t.localScale.z;
        linear = linear * turned;
    });
    glm::mat4 m(linear);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

glm::vec3 Transform::position() const {
    if (!parentTransform()) return localPosition;
    glm::vec3 position;
    glm::quat rotation;
    WorldPose(position, rotation);
    return position;
}

void Transform::WorldPose(glm::vec3& position, glm::quat& rotation) const {
    glm::mat3 linear(1.0f);
    position = glm::vec3(0.0f);
    rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    WalkFromRoot(*this, [&](const Transform& t) {
        position += linear * t.localPosition;
        rotation = rotation * t.localRotation;
        if (&t == this) return;
        glm::mat3 turned = glm::mat3_cast(t.localRotation);
        turned[0] *= t.localScale.x;
        turned[1] *= t.localScale.y;
        turned[2] *= t.localScale.z;
        linear = linear * turned;
    });
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = parentTransform();
    localPosition =
        parent ? glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    if (!parentTransform()) return localRotation;
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    WalkFromRoot(*this, [&](const Transform& t) { turn = turn * t.localRotation; });
    return turn;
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
