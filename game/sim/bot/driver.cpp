#include "game/sim/bot/driver.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/physics/rigidbody.h"
#include "game/level/player_control.h"

namespace game::bot {

namespace {
constexpr float kReplanSeconds = 0.15f;  // how often the line ahead is planned afresh
constexpr float kLead = 0.6f;            // aim this far ahead of the ball along the track
constexpr float kGain = 0.5f;            // fraction of the sideways error closed per frame
constexpr float kMaxSideways = 7.0f;     // units per second the finger asks for at most
constexpr float kStopBeforeFinish = 1.5f;
constexpr float kStepSeconds = 0.02f;
}  // namespace

void Driver::Begin(const engine::Object& levelRoot) {
    levelRoot_ = &levelRoot;
    map_ = ReadTrack(levelRoot);
    path_.clear();
    framesToReplan_ = 0;
}

float Driver::TargetX(float ballX, float ballZ) const {
    if (path_.empty()) return ballX;
    const float at = (ballZ + kLead - pathZ_) / planner_.sliceLength();
    const int i = std::clamp(static_cast<int>(at), 0, static_cast<int>(path_.size()) - 1);
    const int j = std::min(i + 1, static_cast<int>(path_.size()) - 1);
    const float f = std::clamp(at - static_cast<float>(i), 0.0f, 1.0f);
    return path_[i] + (path_[j] - path_[i]) * f;
}

float Driver::UnitsPerPixel(const PlayerControl& ball) const {
    const engine::Rigidbody* body = ball.rb.get();
    const float mass = body ? body->mass() : 1.0f;
    const float screenX = std::max(ball.screenX, 0.01f);
    // The push of one pixel acts for one physics step, and the sideways speed it gave ends
    // with that step, however many steps the frame holds.
    return (12000.0f / screenX) / mass * kStepSeconds * kStepSeconds;
}

void Driver::Steer(const PlayerControl& ball) {
    if (policy_ == Policy::Straight) return;
    const glm::vec3 at = ball.transform().position();
    if (map_.finishZ > 0.0f && at.z > map_.finishZ - kStopBeforeFinish) {
        finger_.Lift();
        return;
    }
    float target;
    if (policy_ == Policy::Off) {
        target = map_.maxX + 50.0f;
    } else {
        if (--framesToReplan_ <= 0 && levelRoot_) {
            map_.DropTakenProps();
            const float radius = 0.5f * ball.transform().localScale().x;
            planner_.Plan(map_, at.x, at.z, radius, ball.speed, true, &planBuffers_, &path_);
            pathZ_ = at.z;
            framesToReplan_ = std::max(1, static_cast<int>(kReplanSeconds / frameSeconds_ + 0.5f));
        }
        target = TargetX(at.x, at.z);
    }
    const float limit = kMaxSideways * frameSeconds_;
    const float move = std::clamp((target - at.x) * kGain, -limit, limit);
    finger_.Slide(move / UnitsPerPixel(ball));
}

}  // namespace game::bot
