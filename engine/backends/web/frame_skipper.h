// Frame pacing on the display's refresh: the browser calls once per display frame (60, 90,
// 120 Hz...), and the game runs on those whose time has come for its target frame rate, so a
// 120 Hz phone runs a 60 fps game on every other display frame and a 90 Hz one on two of three.
#pragma once

#include <optional>

namespace engine::web {

class FrameSkipper {
public:
    // Longest frame time handed to the game: after the page was hidden (no display frames at
    // all) the next frame would otherwise carry minutes of real time at once.
    static constexpr double kMaxFrameTime = 0.25;

    // Frames per second to run at; 0 or less runs on every display frame.
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }

    // A display frame at `seconds` (a steady clock): the game frame's real time when the game
    // runs on it, none when it is skipped.
    std::optional<double> OnDisplayFrame(double seconds);

private:
    int targetFps_ = 0;
    std::optional<double> lastRun_;
    double nextDue_ = 0.0;
};

}  // namespace engine::web
