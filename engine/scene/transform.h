// Placement of a scene object: local position, rotation and scale under its parent, with the
// world values derived through the parent chain.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // World-space values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    // World position and rotation together, in one walk up the chain.
    void WorldPose(glm::vec3& position, glm::quat& rotation) const;
    // Product of the scales up the chain (exact for uniform scales).
    glm::vec3 lossyScale() const;
    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;

    // Local rotation from Euler angles in degrees (applied z, x, then y, as in most editors).
    void SetLocalEulerAngles(const glm::vec3& degrees);
    // Turns the object about a world axis.
    void RotateAroundWorldAxis(const glm::vec3& axis, float degrees);

    Object& object() const { return *owner_; }

private:
    const Transform* parentTransform() const;
    Object* owner_;
};

}  // namespace engine
