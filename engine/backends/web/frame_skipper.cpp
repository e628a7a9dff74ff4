#include "engine/backends/web/frame_skipper.h"

#include <algorithm>

namespace engine::web {

std::optional<double> FrameSkipper::OnDisplayFrame(double seconds) {
    if (!lastRun_) {
        lastRun_ = seconds;
        nextDue_ = seconds;
        return 0.0;  // the first frame: no time has passed in the game yet
    }
    if (targetFps_ > 0) {
        const double interval = 1.0 / targetFps_;
        // Display frames jitter by a millisecond or two: one a little early still counts.
        if (seconds < nextDue_ + interval * 0.8) return std::nullopt;
        // Due times advance on a fixed grid, so 90 Hz gives exactly two frames of three; a
        // frame more than an interval late starts the grid afresh instead of catching up.
        nextDue_ += interval;
        if (seconds - nextDue_ > interval) nextDue_ = seconds;
    }
    const double elapsed = std::clamp(seconds - *lastRun_, 0.0, kMaxFrameTime);
    lastRun_ = seconds;
    return elapsed;
}

}  // namespace engine::web
