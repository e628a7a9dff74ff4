// Contacts: one record per pair of shapes whose fat boxes overlap. Keeps the manifold (with
// impulses carried over by feature id, or by place when a clipped point changed id), the
// touching/overlap state that events.cpp turns into begin events, and whether the pair is a
// trigger pair. Relies on world_data.h, narrowphase.h.
#pragma once

#include <cstdint>

#include "engine/physics/internal/manifold.h"

namespace engine::physics::detail {

struct Body;
struct WorldData;

struct Contact {
    uint32_t shapeA = 0;  // ordered so that narrowphase gets (box, sphere), never (sphere, box)
    uint32_t shapeB = 0;
    uint32_t bodyA = 0;
    uint32_t bodyB = 0;
    int proxyA = 0;  // the shapes' broadphase proxies, which last as long as the contact
    int proxyB = 0;
    bool sensor = false;    // one shape is a trigger: overlap only, no response
    bool touching = false;  // solid: touched in the last step; sensor: overlapping at its end
    bool sweptHit = false;  // sensor crossed by a swept sphere during this step
    // What the narrowphase last saw (the poses are kept after the manifold, which the solver
    // reads): with both bodies where they were, to the bit, the manifold's points are what it
    // would find again. A box pair found apart keeps the axis that showed it, tested first.
    bool poseKnown = false;
    int8_t separatingAxis = -1;
    float friction = 0.0f;
    float restitution = 0.0f;
    Manifold manifold;
    vec3 positionA{0.0f};
    vec3 positionB{0.0f};
    quat rotationA{1.0f, 0.0f, 0.0f, 0.0f};
    quat rotationB{1.0f, 0.0f, 0.0f, 0.0f};
};

// Adds pairs new to the broadphase, drops pairs whose fat boxes parted, recomputes manifolds of
// moving pairs and wakes sleeping bodies touched by moving ones.
void UpdateContacts(WorldData& world);
// Removes every contact of a shape (it was destroyed or disabled).
void RemoveShapeContacts(WorldData& world, uint32_t shape);
// Notes the poses of the contact's bodies as the ones its narrowphase result answers for.
void KeepPoses(Contact& contact, const Body& a, const Body& b);
// Whether neither body moved since the contact's narrowphase result was worked out: the
// narrowphase would find the same again (it reads only the poses and the shapes, whose changes
// forget the poses).
bool Unmoved(const Contact& contact, const Body& a, const Body& b);
// Makes the contacts of a shape whose size or placement on its body changed work out their
// manifolds afresh.
void ForgetShapePoses(WorldData& world, uint32_t shape);

}  // namespace engine::physics::detail
