// Collider components: settings forwarded to the shape while it exists; the shape itself is made,
// moved between bodies and resized by the physics system. Relies on physics_system.h.
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/physics/internal/guard.h"
#include "engine/physics/internal/kinds.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Friction and bounciness must be finite and not negative.
bool AcceptMaterial(float value, std::string_view call) {
    // The finite test is needed beside the range test: positive infinity passes value >= 0, while
    // NaN fails both. Zero is allowed.
    return physics::detail::Accept(nullptr, std::isfinite(value) && value >= 0.0f, call,
                                   "must be finite and >= 0");
}

}  // namespace

void Collider::OnEnable() {
    // In a scene without an engine system_ stays null, so the setters only store their values.
    if (!scene().hasEngine()) return;
    system_ = &PhysicsSystem::Of(engine());
    system_->AddCollider(*this);
}

void Collider::OnDisable() {
    // system_ is kept after this, so a non-null system_ does not mean the collider is enabled.
    if (system_) system_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    // The member is set first and holds the value even when there is no valid shape to pass it to.
    if (system_ && system_->world().IsValid(shape_)) system_->world().SetTrigger(shape_, trigger);
}

void Collider::SetFriction(float friction) {
    // A refused value returns before the member or the shape is touched, so both keep the old
    // friction.
    if (!AcceptMaterial(friction, "Collider.SetFriction")) return;
    friction_ = friction;
    if (system_ && system_->world().IsValid(shape_)) {
        system_->world().SetFriction(shape_, friction);
    }
}

void Collider::SetBounciness(float bounciness) {
    if (!AcceptMaterial(bounciness, "Collider.SetBounciness")) return;
    bounciness_ = bounciness;
    if (system_ && system_->world().IsValid(shape_)) {
        system_->world().SetRestitution(shape_, bounciness);
    }
}

void Collider::SetCenter(const glm::vec3& center) {
    bool ok = std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z);
    if (physics::detail::Accept(nullptr, ok, "Collider.SetCenter", "must be finite")) {
        center_ = center;
        ShapeChanged();
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // The owner is held as an id and looked up on each call, not cached as a pointer.
    if (owner_.IsNull()) return nullptr;
    return physics::detail::AsRigidbody(scene().Find(owner_));
}

void Collider::ShapeChanged() {
    // Counts up even with no system, so changes made before the first enable still show in the
    // version.
    ++shapeVersion_;
    if (system_) system_->ColliderChanged(*this);
}

bool Collider::IsParticipating() const {
    // system_ outlives OnDisable, hence the separate enabled test.
    return system_ && isActiveAndEnabled() && !object().destroyPending();
}

void SphereCollider::SetRadius(float radius) {
    bool ok = std::isfinite(radius) && radius > 0.0f;
    if (physics::detail::Accept(nullptr, ok, "SphereCollider.SetRadius", "must be > 0")) {
        radius_ = radius;
        ShapeChanged();
    }
}

void BoxCollider::SetSize(const glm::vec3& size) {
    // One bad axis refuses the whole size: (2, 0, 1) leaves all of size_ unchanged.
    bool ok = std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) &&
              size.x > 0.0f && size.y > 0.0f && size.z > 0.0f;
    if (physics::detail::Accept(nullptr, ok, "BoxCollider.SetSize", "must be > 0 on every axis")) {
        size_ = size;
        ShapeChanged();
    }
}

}  // namespace engine
