// The physics components behind a component pointer, told by kind instead of a dynamic_cast:
// the physics step looks up every body and collider by id on every step.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics::detail {

inline Rigidbody* AsRigidbody(Component* component) {
    return component && component->kind() == ComponentKind::Rigidbody
               ? static_cast<Rigidbody*>(component)
               : nullptr;
}

inline Collider* AsCollider(Component* component) {
    return component && component->kind() == ComponentKind::Collider
               ? static_cast<Collider*>(component)
               : nullptr;
}

}  // namespace engine::physics::detail
