#include "engine/scene/transform.h"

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

glm::mat4 Transform::WorldMatrix() const {
    const Transform* parent = parentTransform();
    return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const {
    const Transform* parent = parentTransform();
    if (!parent) return localPosition;
    return glm::vec3(parent->WorldMatrix() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = parentTransform();
    localPosition =
        parent ? glm::vec3(glm::inverse(parent->WorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    const Transform* parent = parentTransform();
    return parent ? parent->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = parentTransform();
    localRotation = parent ? glm::inverse(parent->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* parent = parentTransform();
    return parent ? parent->lossyScale() * localScale : localScale;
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
