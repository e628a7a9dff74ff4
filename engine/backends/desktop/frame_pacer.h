// Holds frames to at most a target rate. After each frame the loop asks how long to wait before
// the next one starts. The pacer keeps a schedule of frame starts one period apart, so a sleep
// that overshoots is made up on the next frame and the rate holds on average. A frame that ends
// after the next planned start is late: the next frame starts at once and the schedule restarts
// from it, so a slow stretch never turns into a burst of quick frames.
#pragma once

#include <chrono>
#include <optional>

namespace engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames per second; 0 or less: no limit. A change restarts the schedule.
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return fps_; }
    // Time between planned frame starts (zero without a limit).
    Clock::duration period() const { return period_; }

    // Call once a frame, when it has been drawn: how long to wait from `now` before the next
    // frame starts (zero when it is due or late).
    Clock::duration WaitAfterFrame(Clock::time_point now);

private:
    int fps_ = 0;
    Clock::duration period_{0};
    std::optional<Clock::time_point> nextStart_;
};

}  // namespace engine
