// Rigidbody component: makes its object (and the colliders on it and below it that have no
// nearer body) move under physics. Values set before the body exists are kept and applied when it
// is made. Forces are continuous: velocity += force x step / mass at the next physics step.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/component.h"

namespace engine {

class PhysicsSystem;

// Axes frozen in world space; values combine with | and test with &.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return RigidbodyConstraints(~uint32_t(a) & uint32_t(RigidbodyConstraints::FreezeAll));
}

class Rigidbody : public Component {
public:
    ENGINE_COMPONENT(Rigidbody, Component)
    Rigidbody() : Component(ComponentKind::Rigidbody) {}

    float mass() const { return mass_; }
    void SetMass(float mass);
    // Linear and angular drag: velocity *= 1 / (1 + h x drag) every sub-step of length h.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // A kinematic body is moved by its object or by its velocity, never by contacts; it pushes
    // dynamic bodies and is not pushed.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    void AddForce(const glm::vec3& force);
    bool IsSleeping() const;

    // The physics body while the component is live; null otherwise.
    physics::BodyId bodyId() const { return body_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    physics::World* world() const;

    PhysicsSystem* system_ = nullptr;
    uint32_t entrySlot_ = UINT32_MAX;  // its place in the system's list while registered
    physics::BodyId body_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    glm::vec3 velocity_{0.0f};  // kept while there is no body
    glm::vec3 angularVelocity_{0.0f};
    // Pose last exchanged with the body: a different object pose means game code moved it.
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

// Frozen axes in the physics world's terms.
uint8_t ToPhysicsLocks(RigidbodyConstraints constraints);

}  // namespace engine
