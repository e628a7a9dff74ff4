// Narrowphase: contact manifolds for sphere-sphere, box-sphere and box-box pairs. Points are
// produced up to `speculative` apart so the solver can stop approaching bodies before they touch.
// Relies on shape.h (placed shapes) and manifold.h.
#pragma once

#include "engine/physics/internal/manifold.h"
#include "engine/physics/internal/shape.h"

namespace engine::physics::detail {

// Manifold between a and b with the normal pointing from a to b. a must not be a sphere when b
// is a box (the contact layer orders pairs that way).
void Collide(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out);

void CollideSpheres(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out);
void CollideBoxSphere(const PlacedShape& box, const PlacedShape& sphere, float speculative,
                      Manifold* out);
void CollideBoxes(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out);

}  // namespace engine::physics::detail
