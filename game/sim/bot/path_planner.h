// Plans the sideways line a ball should follow over the track ahead: never over a gap, keeping
// clear of edges, and (when collecting) through as many props as it can reach, given how fast
// it can move sideways. Dynamic programming over slices of the track ahead.
#pragma once

#include <cstdint>
#include <vector>

#include "game/sim/bot/track_map.h"

namespace game::bot {

struct PlanSettings {
    float sliceLength = 0.5f;    // along the track
    float horizon = 30.0f;       // how far ahead to plan
    float cellWidth = 0.2f;      // sideways resolution
    float lateralSpeed = 5.0f;   // fastest sideways move the plan asks for, units per second
    float edgeMargin = 0.45f;    // the centre stays at least this far inside a floor piece
    float comfortMargin = 0.9f;  // closer than this to an edge costs a little
};

// A plan's working storage, kept between plans by a caller that plans often, so that once it
// has grown to a stage's size a plan allocates nothing.
struct PlanBuffers {
    std::vector<float> moveCost;   // the cost of a sideways move, by the cells it crosses
    std::vector<float> reachable;  // per cell, the best of the next slice within reach
    std::vector<float> value;      // best total from each cell onwards, slices x cells
    std::vector<FloorRect> floor;  // the floor pieces within the plan's reach along z
    // The floor across one slice and halfway to the next, and the same for the slice before.
    std::vector<Span> spans, ahead, lastSpans, lastAhead;
    std::vector<uint8_t> cellFloor;            // what each cell has below it along one slice
    std::vector<uint32_t> firstProp;           // per slice, where its props start in slicedProps
    std::vector<const PropSpot*> slicedProps;  // the props lying across each slice, by slice
    std::vector<uint32_t> propSlices;          // per prop, the first and one past the last slice
};

class PathPlanner {
public:
    explicit PathPlanner(PlanSettings settings = {}) : settings_(settings) {}

    // The x to aim for at each slice ahead of the ball (slice i at ballZ + i x sliceLength).
    // Empty when the track ahead has no floor at all.
    std::vector<float> Plan(const TrackMap& map, float ballX, float ballZ, float ballRadius,
                            float forwardSpeed, bool collect) const;
    // The same plan written over *path, working in the caller's buffers.
    void Plan(const TrackMap& map, float ballX, float ballZ, float ballRadius, float forwardSpeed,
              bool collect, PlanBuffers* buffers, std::vector<float>* path) const;

    float sliceLength() const { return settings_.sliceLength; }

private:
    PlanSettings settings_;
};

}  // namespace game::bot
