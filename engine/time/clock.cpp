/*
 * Adds each frame's real time, and that time multiplied by the scale, to two running totals.
 */
#include "engine/time/clock.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

double Clock::UsableFrameTime(double realDelta) {
    // Negative, infinite or not-a-number frame times would poison every clock for good.
    return realDelta >= 0.0 && !std::isinf(realDelta) ? realDelta : 0.0;
}

void Clock::BeginFrame(double realDelta) {
    realDelta = UsableFrameTime(realDelta);
    ++frames_;
    unscaledDelta_ = static_cast<float>(realDelta);
    deltaTime_ = static_cast<float>(realDelta * timeScale_);
    // The totals add doubles, not the floats stored above, whose rounding would build up over many
    // frames.
    realtime_ += realDelta;
    time_ += realDelta * timeScale_;
}

void Clock::SetTimeScale(float scale) {
    // Written as a negation so that not-a-number, which fails every comparison, is refused too.
    if (!(scale >= 0.0f) || std::isinf(scale)) {
        LogWarning("time scale " + std::to_string(scale) +
                   " refused: it must be a finite number >= 0");
        return;
    }
    timeScale_ = scale;
}

}  // namespace engine
