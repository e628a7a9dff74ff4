// What a player sees of a level, read from the live scene: the floor pieces as rectangles on
// the ground, the props still lying on it, and the finish line.
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/collider.h"
#include "engine/scene/refs.h"

namespace game::bot {

// A floor piece's top face: x and z extents in world units.
struct FloorRect {
    float minX, maxX, minZ, maxZ;
    bool Contains(float x, float z, float margin) const {
        return x >= minX + margin && x <= maxX - margin && z >= minZ && z <= maxZ;
    }
};

// A stretch of floor across the track at one z: from minX to maxX.
struct Span {
    float minX, maxX;
};

struct PropSpot {
    glm::vec3 position;
    float radius;
    engine::Ref<engine::Collider> collider;  // stuck props have theirs switched off
};

struct TrackMap {
    std::vector<FloorRect> floor;
    std::vector<PropSpot> props;
    float finishZ = 0.0f;
    float minX = 0.0f, maxX = 0.0f;  // extents of all floor pieces

    // The floor across the track at z: the pieces' extents there, touching ones joined.
    std::vector<Span> SpansAt(float z) const;
    // Whether a ball centre at (x, z) is over the floor, at least margin from its sides.
    bool Supported(float x, float z, float margin) const;
    // Forgets the props that are no longer lying on the track.
    void DropTakenProps();
};

// The floor across the track at z made by these pieces, touching ones joined, written over
// *spans (whose storage is kept, so a warm caller allocates nothing).
void JoinedSpansAt(std::span<const FloorRect> floor, float z, std::vector<Span>* spans);

// Static solid boxes whose top is at ground level below the level root are floor; enabled
// trigger colliders tagged "Props" are props.
TrackMap ReadTrack(const engine::Object& levelRoot);

}  // namespace game::bot
