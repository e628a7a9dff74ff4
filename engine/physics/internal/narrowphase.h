// Narrowphase: contact manifolds for sphere-sphere, box-sphere and box-box pairs. Points are
// produced up to `speculative` apart so the solver can stop approaching bodies before they touch.
// Relies on shape.h (placed shapes) and manifold.h.
#pragma once

#include "engine/physics/internal/manifold.h"
#include "engine/physics/internal/shape.h"

namespace engine::physics::detail {

// Separating axes of a box pair, as CollideBoxes names them: a's face axes, b's face axes, then
// the cross products of a's edge i and b's edge j at kEdgeAxes + 3 i + j.
constexpr int kNoSeparatingAxis = -1;
constexpr int kFaceAxesOfA = 0;
constexpr int kFaceAxesOfB = 3;
constexpr int kEdgeAxes = 6;

// Manifold between a and b with the normal pointing from a to b. a must not be a sphere when b
// is a box (the contact layer orders pairs that way). Returns the axis that showed two boxes
// farther apart than `speculative` (the manifold then has no points and is otherwise left as it
// was), or kNoSeparatingAxis.
int Collide(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out);

void CollideSpheres(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out);
void CollideBoxSphere(const PlacedShape& box, const PlacedShape& sphere, float speculative,
                      Manifold* out);
int CollideBoxes(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out);
// As CollideBoxes, for boxes whose frames are already made.
int CollideBoxFrames(const BoxFrame& a, const BoxFrame& b, float speculative, Manifold* out);
// Whether the boxes are farther apart than `speculative` along one separating axis, worked out
// as CollideBoxes does: when true, CollideBoxes would find no points either.
bool BoxesApartAlong(const PlacedShape& a, const PlacedShape& b, int separatingAxis,
                     float speculative);
bool BoxesApartAlong(const BoxFrame& a, const BoxFrame& b, int separatingAxis, float speculative);

}  // namespace engine::physics::detail
