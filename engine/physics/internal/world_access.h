// Helpers the public world calls share: id lookup in the body and shape pools, walking a body's
// shapes, mass properties, and keeping broadphase proxies in step with shapes. Relies on
// world_data.h for the storage and contact.h to drop a removed proxy's contacts.
#pragma once

#include <cstdint>

#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace engine::physics::detail {

// Generation for a reused pool slot; skips 0, which marks the null id.
inline uint32_t NextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// The live body behind an id, or null for a stale or null id.
inline Body* FindBody(WorldData& w, BodyId id) {
    if (id.generation == 0 || id.index >= w.bodies.size()) return nullptr;
    Body& b = w.bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

// The live shape behind an id, or null for a stale or null id.
inline Shape* FindShape(WorldData& w, ShapeId id) {
    if (id.generation == 0 || id.index >= w.shapes.size()) return nullptr;
    Shape& s = w.shapes[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

// Calls fn(shape index) for each shape of a body, newest first.
template <typename Fn>
void ForEachShape(WorldData& w, const Body& body, Fn&& fn) {
    for (uint32_t s = body.firstShape; s != UINT32_MAX; s = w.shapes[s].nextInBody)
        fn(s);
}

// Mass spread over the solid shapes by volume; inertia about the body origin.
void UpdateMassProperties(WorldData& w, Body& body);
// Refits a shape's fat box when its tight box (grown by `sweep`) left it or is far smaller.
void RefreshProxy(WorldData& w, Shape& s, const Body& body, float sweep);
// Refits the fat boxes of a body's enabled shapes.
void RefreshBodyProxies(WorldData& w, Body& body, float sweep);
// Puts an enabled shape into the broadphase.
void AddProxy(WorldData& w, uint32_t index);
// Takes a shape out of the broadphase and drops its contacts.
void RemoveProxy(WorldData& w, uint32_t index);

}  // namespace engine::physics::detail
