#include "engine/backends/desktop/frame_pacer.h"

namespace engine {

void FramePacer::SetTargetFrameRate(int fps) {
    fps_ = fps > 0 ? fps : 0;
    period_ =
        fps_ > 0
            ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_))
            : Clock::duration{0};
    nextStart_.reset();
}

FramePacer::Clock::duration FramePacer::WaitAfterFrame(Clock::time_point now) {
    if (period_ == Clock::duration{0}) return Clock::duration{0};
    // The first paced frame opens the schedule as if it had started now.
    const Clock::time_point planned = nextStart_.value_or(now) + period_;
    if (planned <= now) {
        nextStart_ = now;
        return Clock::duration{0};
    }
    nextStart_ = planned;
    return planned - now;
}

}  // namespace engine
