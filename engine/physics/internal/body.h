// Bodies: pose, velocity, mass properties and sleep state of a rigid body, plus the per-axis
// freezing that the solver sees as infinite mass. Relies on shape.h for mass contributions.
#pragma once

#include <cstdint>

#include "engine/physics/internal/math.h"
#include "engine/physics/physics.h"

namespace engine::physics::detail {

struct Body {
    uint32_t generation = 0;
    bool alive = false;
    BodyType type = BodyType::Dynamic;
    // Read for every contact of every step: kept in the record's first cache line with the type.
    bool awake = true;
    bool fast = false;  // swept this step
    vec3 position{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 linearVelocity{0.0f};
    vec3 angularVelocity{0.0f};
    vec3 force{0.0f};
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    uint8_t locks = 0;
    uint64_t userData = 0;
    // Inverse inertia about the origin in body axes (0 when the body has no solid shape).
    mat3 invInertiaLocal{0.0f};
    float extent = 0.0f;     // reach of the farthest shape, for sleep speed
    float minRadius = 0.0f;  // smallest sphere radius, 0 if none: decides sweeping
    float sleepTime = 0.0f;
    int sleepingIsland = -1;
    uint32_t firstShape = UINT32_MAX;
    int solverIndex = -1;      // slot in this step's solver arrays, -1 if not simulated
    vec3 startPosition{0.0f};  // pose at the start of the step, for sweeping
};

inline bool IsSimulated(const Body& b) {
    return b.type != BodyType::Static && b.awake;
}

// Linear inverse mass per world axis, zero on frozen or non-dynamic axes.
vec3 InverseMassAxes(const Body& body);
// World inverse inertia with frozen rotation axes removed.
mat3 InverseInertiaWorld(const Body& body);
// Clears velocity components on frozen axes.
void ApplyLocks(uint8_t locks, vec3* linear, vec3* angular);

}  // namespace engine::physics::detail
