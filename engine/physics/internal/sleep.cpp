// Sleeping: groups of dynamic bodies joined by touching contacts are found with union-find each
// step; a group whose every body has been slow for the sleep time stops being simulated until
// something wakes one of its bodies, which wakes the whole group. Relies on world_data.h.
#include <algorithm>
#include <numeric>

#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {
namespace {

uint32_t FindRoot(std::vector<uint32_t>& parent, uint32_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Whether some awake dynamic body has been slow for the sleep time: a group sleeps only when
// its slowest-to-settle member has, so without one no group can.
bool AnyReadyToSleep(const WorldData& w) {
    for (const Body& b : w.bodies) {
        if (!b.alive || !b.awake || b.type != BodyType::Dynamic) continue;
        // The negation of the test that keeps a group awake below.
        if (!(b.sleepTime < w.def.timeToSleep)) return true;
    }
    return false;
}

}  // namespace

// See world_data.h.
void WakeBody(WorldData& w, uint32_t bodyIndex) {
    Body& body = w.bodies[bodyIndex];
    if (body.awake || body.sleepingIsland < 0) {
        body.awake = true;
        body.sleepTime = 0.0f;
        return;
    }
    int island = body.sleepingIsland;
    for (uint32_t member : w.sleepingIslands[island]) {
        Body& m = w.bodies[member];
        if (m.sleepingIsland != island) continue;  // destroyed and reused meanwhile
        m.awake = true;
        m.sleepTime = 0.0f;
        m.sleepingIsland = -1;
    }
    w.sleepingIslands[island].clear();
    w.freeIslands.push_back(island);
}

// See world_data.h.
void UpdateSleep(WorldData& w) {
    if (!w.def.enableSleep) return;
    if (!AnyReadyToSleep(w)) return;
    static thread_local std::vector<uint32_t> parent;
    static thread_local std::vector<float> minSleep;
    static thread_local std::vector<int> islandOfRoot;
    const uint32_t count = uint32_t(w.bodies.size());
    parent.resize(count);
    std::iota(parent.begin(), parent.end(), 0u);
    for (const Contact& c : w.contacts) {
        // Joined by any manifold point, the same test that wakes a sleeping neighbour, so a
        // group never sleeps next to a still neighbour that would wake it again.
        if (c.sensor || c.manifold.pointCount == 0) continue;
        const Body& a = w.bodies[c.bodyA];
        const Body& b = w.bodies[c.bodyB];
        if (a.type != BodyType::Dynamic || b.type != BodyType::Dynamic) continue;
        if (!a.awake || !b.awake) continue;
        uint32_t ra = FindRoot(parent, c.bodyA);
        uint32_t rb = FindRoot(parent, c.bodyB);
        if (ra != rb) parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    minSleep.assign(count, 1e30f);
    for (uint32_t i = 0; i < count; ++i) {
        const Body& b = w.bodies[i];
        if (!b.alive || !b.awake || b.type != BodyType::Dynamic) continue;
        uint32_t root = FindRoot(parent, i);
        minSleep[root] = std::min(minSleep[root], b.sleepTime);
    }
    islandOfRoot.assign(count, -1);
    for (uint32_t i = 0; i < count; ++i) {
        Body& b = w.bodies[i];
        if (!b.alive || !b.awake || b.type != BodyType::Dynamic) continue;
        uint32_t root = FindRoot(parent, i);
        if (minSleep[root] < w.def.timeToSleep) continue;
        int& island = islandOfRoot[root];
        if (island < 0) {
            if (!w.freeIslands.empty()) {
                island = w.freeIslands.back();
                w.freeIslands.pop_back();
            } else {
                island = int(w.sleepingIslands.size());
                w.sleepingIslands.emplace_back();
            }
        }
        w.sleepingIslands[island].push_back(i);
        b.awake = false;
        b.sleepingIsland = island;
        b.linearVelocity = vec3{0.0f};
        b.angularVelocity = vec3{0.0f};
    }
}

}  // namespace engine::physics::detail
