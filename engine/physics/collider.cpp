// Collider components: settings forwarded to the shape while it exists; the shape itself is made,
// moved between bodies and resized by the physics system. Relies on physics_system.h.
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

bool AcceptMaterial(float value, std::string_view call) {
    bool ok = std::isfinite(value) && value >= 0.0f;
    if (!ok) LogWarning(std::string("physics: Collider.") + std::string(call) + " refused");
    return ok;
}

}  // namespace

void Collider::OnEnable() {
    if (!scene().hasEngine()) return;
    system_ = &PhysicsSystem::Of(engine());
    system_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (system_) system_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    if (system_ && system_->world().IsValid(shape_)) system_->world().SetTrigger(shape_, trigger);
}

void Collider::SetFriction(float friction) {
    if (!AcceptMaterial(friction, "SetFriction")) return;
    friction_ = friction;
    if (system_ && system_->world().IsValid(shape_)) {
        system_->world().SetFriction(shape_, friction);
    }
}

void Collider::SetBounciness(float bounciness) {
    if (!AcceptMaterial(bounciness, "SetBounciness")) return;
    bounciness_ = bounciness;
    if (system_ && system_->world().IsValid(shape_)) {
        system_->world().SetRestitution(shape_, bounciness);
    }
}

void Collider::SetCenter(const glm::vec3& center) {
    center_ = center;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (owner_.IsNull()) return nullptr;
    return dynamic_cast<Rigidbody*>(scene().Find(owner_));
}

bool Collider::IsParticipating() const {
    return system_ && isActiveAndEnabled() && !object().destroyPending();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
}

}  // namespace engine
