// Rigidbody component: keeps its settings and forwards them to its physics body while it has one.
// Relies on physics_system.h for the body's life and on the world's input guard.
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/physics/internal/guard.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Whether every component is a finite number.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The world's guard, for values kept while there is no body yet.
bool AcceptWithoutBody(bool ok, std::string_view call) {
    // The null stands in for a world, so the setters can refuse a bad value before any body
    // exists; the drag setters use this check even when there is one.
    return physics::detail::Accept(nullptr, ok, call, "bad value");
}

}  // namespace

// Translates bit by bit, so neither side depends on the other's bit layout: FreezePositionX |
// FreezeRotationZ becomes kLockPositionX | kLockRotationZ.
uint8_t ToPhysicsLocks(RigidbodyConstraints c) {
    uint8_t locks = 0;
    auto has = [c](RigidbodyConstraints bit) { return (c & bit) != RigidbodyConstraints::None; };
    if (has(RigidbodyConstraints::FreezePositionX)) locks |= physics::kLockPositionX;
    if (has(RigidbodyConstraints::FreezePositionY)) locks |= physics::kLockPositionY;
    if (has(RigidbodyConstraints::FreezePositionZ)) locks |= physics::kLockPositionZ;
    if (has(RigidbodyConstraints::FreezeRotationX)) locks |= physics::kLockRotationX;
    if (has(RigidbodyConstraints::FreezeRotationY)) locks |= physics::kLockRotationY;
    if (has(RigidbodyConstraints::FreezeRotationZ)) locks |= physics::kLockRotationZ;
    return locks;
}

physics::World* Rigidbody::world() const {
    // system_ is set before AddBody runs, so it alone does not prove that a body exists; the id
    // must also name a live one.
    if (!system_ || !system_->world().IsValid(body_)) return nullptr;
    return &system_->world();
}

void Rigidbody::OnEnable() {
    // Without an engine system_ stays null, so the setters only update the kept fields and
    // OnDisable has nothing to remove.
    if (!scene().hasEngine()) return;
    system_ = &PhysicsSystem::Of(engine());
    system_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (system_) system_->RemoveBody(*this);
}

void Rigidbody::SetMass(float mass) {
    if (physics::World* w = world()) {
        w->SetMass(body_, mass);
        // Read back because the world may refuse the value: with a mass of 2, SetMass(-1) leaves
        // both the body and mass_ at 2.
        mass_ = w->GetMass(body_);
    } else if (AcceptWithoutBody(std::isfinite(mass) && mass > 0.0f, "Rigidbody.SetMass")) {
        mass_ = mass;
    }
}

void Rigidbody::SetDrag(float drag) {
    // Checked before storing, as SetLinearDamping reports no refusal and drag_ could otherwise
    // differ from the body's damping.
    if (!AcceptWithoutBody(std::isfinite(drag) && drag >= 0.0f, "Rigidbody.SetDrag")) return;
    drag_ = drag;
    if (physics::World* w = world()) w->SetLinearDamping(body_, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!AcceptWithoutBody(std::isfinite(drag) && drag >= 0.0f, "Rigidbody.SetAngularDrag")) return;
    angularDrag_ = drag;
    if (physics::World* w = world()) w->SetAngularDamping(body_, drag);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    if (physics::World* w = world()) w->SetGravityEnabled(body_, use);
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (physics::World* w = world()) {
        // Neither type is Static, so the switch keeps the body's velocity; a real change also
        // wakes it and rebuilds its pairs.
        w->SetType(body_, kinematic ? physics::BodyType::Kinematic : physics::BodyType::Dynamic);
    }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    // Drops bits that name no axis: a raw value of 3 is kept as 2, FreezePositionX.
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    if (physics::World* w = world()) w->SetLocks(body_, ToPhysicsLocks(constraints_));
}

glm::vec3 Rigidbody::velocity() const {
    physics::World* w = world();
    // Steps change the body's velocity without touching velocity_, so the field counts only while
    // there is no body.
    return w ? w->GetLinearVelocity(body_) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (physics::World* w = world()) {
        // The world does its own finite check here, and velocity_ keeps its earlier value.
        w->SetLinearVelocity(body_, velocity);
    } else if (AcceptWithoutBody(Finite(velocity), "Rigidbody.SetVelocity")) {
        velocity_ = velocity;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    physics::World* w = world();
    return w ? w->GetAngularVelocity(body_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    if (physics::World* w = world()) {
        w->SetAngularVelocity(body_, velocity);
    } else if (AcceptWithoutBody(Finite(velocity), "Rigidbody.SetAngularVelocity")) {
        angularVelocity_ = velocity;
    }
}

void Rigidbody::AddForce(const glm::vec3& force) {
    // Without a body the force is dropped, not kept for later.
    if (physics::World* w = world()) w->AddForce(body_, force);
}

bool Rigidbody::IsSleeping() const {
    physics::World* w = world();
    // Having no body counts as not sleeping.
    return w && !w->IsAwake(body_);
}

}  // namespace engine
