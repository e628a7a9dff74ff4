// Public world API, part one: construction, the order of work inside one step, begin events,
// the state hash, stats and the count of refused calls. Body, shape and query calls live in
// world_bodies.cpp, world_shapes.cpp and world_queries.cpp. Relies on world_access.h for proxy
// upkeep and on the contact, solver, continuous, events and sleep internals for the step.
#include "engine/physics/internal/events.h"
#include "engine/physics/internal/guard.h"
#include "engine/physics/internal/world_access.h"
#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace engine::physics {

using namespace detail;

namespace {

// How far a body would move this step with no contacts.
float PredictedTravel(const WorldData& w, const Body& b, float dt) {
    vec3 v = b.linearVelocity + (b.force * dt) / b.mass;
    if (b.useGravity) v += w.def.gravity * dt;
    return Length(v) * dt;
}

// Start poses, swept flags and fresh fat boxes for every awake body.
void PrepareStep(WorldData& w, float dt) {
    for (Body& b : w.bodies) {
        b.fast = false;
        if (!b.alive || !IsSimulated(b)) continue;
        b.startPosition = b.position;
        float travel = 0.0f;
        if (b.type == BodyType::Dynamic && b.minRadius > 0.0f) {
            travel = PredictedTravel(w, b, dt);
            b.fast = travel > w.def.continuousFraction * b.minRadius;
        }
        RefreshBodyProxies(w, b, b.fast ? travel : 0.0f);
    }
}

}  // namespace

// Takes the settings, replacing refused gravity or sub-steps with safe values.
World::World(const WorldDef& def) : data_(std::make_unique<WorldData>()) {
    data_->def = def;
    WorldData& w = *data_;
    if (!Accept(w, IsFinite(def.gravity), "World", "non-finite gravity")) w.def.gravity = {};
    if (!Accept(w, def.subSteps >= 1, "World", "sub-steps < 1")) w.def.subSteps = 4;
}

World::~World() = default;

// Advances the world by dt: proxies, contacts, solve, sweeps, events, then sleep.
void World::Step(float dt) {
    WorldData& w = *data_;
    w.contactEvents.clear();
    w.triggerEvents.clear();
    if (!Accept(w, IsPositiveFinite(dt), "Step", "time step must be finite and > 0")) return;
    w.stepDt = dt;
    PrepareStep(w, dt);
    UpdateContacts(w);
    Solve(w, dt);
    SolveContinuous(w);
    CollectBeginEvents(w);
    UpdateSleep(w);
}

// Solid pairs that began touching during the last step.
std::span<const BeginEvent> World::ContactBeginEvents() const {
    return data_->contactEvents;
}
// Trigger pairs that began overlapping during the last step.
std::span<const BeginEvent> World::TriggerBeginEvents() const {
    return data_->triggerEvents;
}

// Hash of every live body's pose and velocities, in pool order.
uint64_t World::StateHash() const {
    uint64_t hash = kFnvOffset;
    for (const Body& b : data_->bodies) {
        if (!b.alive) continue;
        hash = HashBytes(hash, &b.position, sizeof(b.position));
        hash = HashBytes(hash, &b.rotation, sizeof(b.rotation));
        hash = HashBytes(hash, &b.linearVelocity, sizeof(b.linearVelocity));
        hash = HashBytes(hash, &b.angularVelocity, sizeof(b.angularVelocity));
    }
    return hash;
}

// Counts of bodies, awake bodies, shapes, contacts and touching contacts.
WorldStats World::Stats() const {
    WorldStats stats;
    for (const Body& b : data_->bodies) {
        if (!b.alive) continue;
        ++stats.bodies;
        if (IsSimulated(b)) ++stats.awakeBodies;
    }
    for (const Shape& s : data_->shapes)
        stats.shapes += s.alive ? 1 : 0;
    stats.contacts = int(data_->contacts.size());
    for (const Contact& c : data_->contacts)
        stats.touchingContacts += c.touching ? 1 : 0;
    return stats;
}

// How many calls the bad-input guard has refused so far.
int World::RejectedCalls() const {
    return data_->rejected;
}

}  // namespace engine::physics
