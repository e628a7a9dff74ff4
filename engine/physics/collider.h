// Collider components: a sphere or box on a scene object, scaled by the object's world scale.
// A collider belongs to the Rigidbody on its own object or its nearest ancestor's; without one it
// is static. Solid colliders collide; triggers only report overlaps. Disabling or destroying a
// collider takes it out of the world at once. Contact calls go to every enabled component of the
// collider's object and, if different, of its body's object.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    ENGINE_COMPONENT(Collider, Component)
    Collider() : Component(ComponentKind::Collider) {}

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    // 0 = no bounce, 1 = full bounce; two colliders bounce with the larger of the two.
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);
    glm::vec3 center() const { return center_; }
    void SetCenter(const glm::vec3& center);

    // The body the collider moves with, or null when it is static or not live.
    Rigidbody* attachedRigidbody() const;
    // Whether it takes part in physics now: live, enabled and not being destroyed.
    bool IsParticipating() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Tells the physics system that the shape's own values changed.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    // Shape in the collider's own object space, before scaling.
    virtual bool isSphere() const = 0;
    virtual float baseRadius() const { return 0.0f; }
    virtual glm::vec3 baseSize() const { return glm::vec3{0.0f}; }

    PhysicsSystem* system_ = nullptr;
    uint32_t entrySlot_ = UINT32_MAX;  // its place in the system's list while registered
    physics::ShapeId shape_;
    physics::BodyId staticBody_;      // own static body when no Rigidbody owns it
    glm::vec3 staticPosition_{0.0f};  // pose last given to the static body
    glm::quat staticRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    ComponentId owner_;  // Rigidbody the shape hangs on, null when static
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    glm::vec3 center_{0.0f};
    // Scaled size last refused by the world, so a bad size is reported once, not every step.
    glm::vec3 refusedSize_{-1.0f};
    // Moves on with every change of the shape's own values (centre, radius, size).
    uint32_t shapeVersion_ = 0;
};

class SphereCollider : public Collider {
public:
    ENGINE_COMPONENT(SphereCollider, Collider)
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    bool isSphere() const override { return true; }
    float baseRadius() const override { return radius_; }
    float radius_ = 0.5f;
};

class BoxCollider : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider, Collider)
    // Full edge lengths in object space.
    glm::vec3 size() const { return size_; }
    void SetSize(const glm::vec3& size);

private:
    bool isSphere() const override { return false; }
    glm::vec3 baseSize() const override { return size_; }
    glm::vec3 size_{1.0f};
};

}  // namespace engine
