// The beat of slow motion as the kicker's foot meets the ball: the game's time scale drops to
// kLowScale at once, holds there for kHoldSeconds and eases back up over kEaseSeconds, all
// counted in real time, so everything timed in game seconds (the rest watch after the kick,
// the finish flow's waits) keeps its length in game time and only takes longer to watch.
//
// It shares the time scale with the pause dialog and the app being hidden, which stop the clock
// and start it again. Each frame it checks that the scale is still the one it set: when
// anything else has changed it, the slow motion is over and leaves the scale alone (a paused
// game stays paused until its own resume). Removed or switched off midway (the level rebuilt,
// the ball gone) it puts back the scale it found, if the scale is still its own.
//
// It ends on a whole number of frames of game time: the shares it sets are multiples of 1/64
// (exact in binary), and its last frame is stretched or shortened by under half a frame so that
// the frames it slowed add up to a whole number of ordinary frames. On a steady frame rate the
// game clock then falls back in step with the frames exactly as it was, so a headless run's
// physics steps land on the same frames as without it (the bot's and the benchmarks' results
// stay the same; they only take more frames).
#pragma once

#include "engine/scene/component.h"

namespace game {

class KickSlowMotion : public engine::Component {
public:
    ENGINE_COMPONENT(KickSlowMotion, engine::Component)
    static constexpr float kLowScale = 0.3f;
    static constexpr float kHoldSeconds = 0.12f;  // real seconds at the low scale
    static constexpr float kEaseSeconds = 0.5f;   // real seconds back up to full speed

    float lowScale = kLowScale;  // the share of the scale at the bottom of the dip

    // Starts (or starts again) the slow motion, held by a component on `holder`.
    static void Begin(engine::Object& holder);
    bool running() const { return running_; }

    // The share of the scale it started from `realSeconds` after the kick: `low` through the
    // hold, then an ease in and out up to 1, in steps of 1/64.
    static float CurveAt(float realSeconds, float low = kLowScale);
    // The share for the last frame that leaves a whole number of frames of lag, given the lag
    // so far in frames: within 0.5 .. 1.5.
    static float CatchUpShare(float lagFrames);
    // The frames of game time the slowed frames have lost so far.
    float lagFrames() const { return frames_ - shares_; }

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Start();
    void Set(float share);
    void Stop(bool restore);

    bool running_ = false;
    bool catchingUp_ = false;  // the last frame's scale is set
    float base_ = 1.0f;        // the scale it found and gives back
    float set_ = 1.0f;         // the scale it set last
    double realStart_ = 0.0;
    float frames_ = 0.0f;  // frames it has set a scale for
    float shares_ = 0.0f;  // the shares of those frames, added up (exact: multiples of 1/64)
};

}  // namespace game
