// The frame's clocks: real time, scaled game time (real x time scale) and the fixed physics step.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr float kFixedStep = 0.02f;

    // Starts a frame that took realDelta seconds of real time (an unusable time counts as 0).
    void BeginFrame(double realDelta);
    // The frame time itself, or 0 when it is negative, infinite or not a number.
    static double UsableFrameTime(double realDelta);
    // Counts a physics step that has just been taken.
    void CountPhysicsStep() { ++physicsSteps_; }

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    double time() const { return time_; }
    double realtime() const { return realtime_; }
    float timeScale() const { return timeScale_; }
    // Negative or not-a-number scales are refused with a warning.
    void SetTimeScale(float scale);
    float fixedDeltaTime() const { return kFixedStep; }
    uint64_t frameCount() const { return frames_; }
    uint64_t physicsStepCount() const { return physicsSteps_; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    double time_ = 0.0;
    double realtime_ = 0.0;
    float timeScale_ = 1.0f;
    uint64_t frames_ = 0;
    uint64_t physicsSteps_ = 0;
};

}  // namespace engine
