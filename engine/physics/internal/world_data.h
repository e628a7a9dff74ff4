// The world's storage: body and shape pools with generations, the broadphase, the contact list,
// sleeping islands, event lists and per-step scratch. Shared by all internals.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/internal/body.h"
#include "engine/physics/internal/broadphase.h"
#include "engine/physics/internal/contact.h"
#include "engine/physics/internal/pair_table.h"
#include "engine/physics/internal/shape.h"
#include "engine/physics/physics.h"

namespace engine::physics::detail {

constexpr float kLinearSlop = 0.005f;
constexpr float kSpeculativeDistance = 4.0f * kLinearSlop;
constexpr float kAabbMargin = 0.1f;

struct WorldData {
    WorldDef def;
    std::vector<Body> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<Shape> shapes;
    std::vector<uint32_t> freeShapes;
    Broadphase broadphase;
    std::vector<Contact> contacts;
    PairTable contactIndex;                              // pair key -> slot in contacts
    std::vector<std::vector<uint32_t>> sleepingIslands;  // body indices of each sleeping group
    std::vector<int> freeIslands;
    std::vector<BeginEvent> contactEvents;
    std::vector<BeginEvent> triggerEvents;
    float stepDt = 0.0f;
    int rejected = 0;
    // Scratch reused every step.
    std::vector<uint64_t> pairs;
    std::vector<uint32_t> fastContacts;
    // Box frames of the shapes, each made once per contact update (when boxFramePass matches).
    std::vector<BoxFrame> boxFrames;
    std::vector<uint32_t> boxFramePass;
    uint32_t contactPass = 0;
};

inline ShapeId MakeShapeId(const WorldData& w, uint32_t index) {
    return {index, w.shapes[index].generation};
}
inline Body& BodyOf(WorldData& w, const Shape& s) {
    return w.bodies[s.body];
}

// Wakes every body of a sleeping body's island; no-op for awake bodies.
void WakeBody(WorldData& world, uint32_t body);
// Puts quiet groups of touching bodies to sleep.
void UpdateSleep(WorldData& world);
// Soft-step solve of all awake bodies over one step.
void Solve(WorldData& world, float dt);
// Sweeps fast spheres against what they may hit this step.
void SolveContinuous(WorldData& world);

}  // namespace engine::physics::detail
