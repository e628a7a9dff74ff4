// Steers the ball through a finger, following the path planner's line for the chosen policy.
#pragma once

#include "game/sim/bot/bot.h"
#include "game/sim/bot/finger.h"
#include "game/sim/bot/path_planner.h"
#include "game/sim/bot/track_map.h"

namespace game {
class PlayerControl;
}

namespace game::bot {

class Driver {
public:
    Driver(Policy policy, Finger finger, float frameSeconds)
        : policy_(policy), finger_(finger), frameSeconds_(frameSeconds) {}

    // Reads the new level's track; call once the level is built.
    void Begin(const engine::Object& levelRoot);
    // One frame of steering, before the frame runs.
    void Steer(const PlayerControl& ball);
    void Lift() { finger_.Lift(); }
    // The track as read at Begin, less the props taken since.
    const TrackMap& track() const { return map_; }

private:
    float TargetX(float ballX, float ballZ) const;
    // Sideways travel of the ball per pixel of finger travel in one frame.
    float UnitsPerPixel(const PlayerControl& ball) const;

    Policy policy_;
    Finger finger_;
    float frameSeconds_;
    PathPlanner planner_;
    PlanBuffers planBuffers_;  // kept from plan to plan
    const engine::Object* levelRoot_ = nullptr;
    TrackMap map_;
    std::vector<float> path_;
    float pathZ_ = 0.0f;
    int framesToReplan_ = 0;
};

}  // namespace game::bot
