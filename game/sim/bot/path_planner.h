// Plans the sideways line a ball should follow over the track ahead: never over a gap, keeping
// clear of edges, and (when collecting) through as many props as it can reach, given how fast
// it can move sideways. Dynamic programming over slices of the track ahead.
#pragma once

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

class PathPlanner {
public:
    explicit PathPlanner(PlanSettings settings = {}) : settings_(settings) {}

    // The x to aim for at each slice ahead of the ball (slice i at ballZ + i x sliceLength).
    // Empty when the track ahead has no floor at all.
    std::vector<float> Plan(const TrackMap& map, float ballX, float ballZ, float ballRadius,
                            float forwardSpeed, bool collect) const;

    float sliceLength() const { return settings_.sliceLength; }

private:
    PlanSettings settings_;
};

}  // namespace game::bot
