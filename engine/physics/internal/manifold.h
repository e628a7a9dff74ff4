// Contact manifolds: up to four points sharing one normal, each with a feature id that stays the
// same while the same features touch, so impulses can be carried over between steps.
#pragma once

#include <cstdint>

#include "engine/physics/internal/math.h"

namespace engine::physics::detail {

struct ManifoldPoint {
    vec3 point{0.0f};    // world, midway between the surfaces
    vec3 anchorA{0.0f};  // point relative to body A's origin, world axes
    vec3 anchorB{0.0f};
    float separation = 0.0f;  // negative when overlapping
    uint32_t id = 0;
    float normalImpulse = 0.0f;
    float maxNormalImpulse = 0.0f;
};

struct Manifold {
    vec3 normal{0.0f, 1.0f, 0.0f};  // from shape A towards shape B
    int pointCount = 0;
    ManifoldPoint points[4];
    // Friction acts once per manifold, at the centre of its points: a sliding impulse (world
    // vector, re-projected on new tangents) and a twisting impulse about the normal.
    vec3 frictionImpulse{0.0f};
    float twistImpulse = 0.0f;
};

}  // namespace engine::physics::detail
