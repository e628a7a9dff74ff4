// The desktop frame loop: window events, one engine frame on the real time since the previous
// one, an optional picture of the last frame, the frame shown, then the wait that holds the
// game's target frame rate. Ends when the window closes, the game quits, or after a set number
// of frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class DesktopPlatform;
class FrameRunner;

struct FrameTiming {
    uint64_t frame = 0;        // 1 for the first frame of the loop
    double realDelta = 0.0;    // seconds handed to the engine for this frame
    double workSeconds = 0.0;  // running, drawing and showing the frame (no pacing wait)
};

struct LoopDef {
    int frames = 0;                    // 0: until the window closes or the game quits
    std::filesystem::path screenshot;  // with frames: the last frame saved as a PNG
    // Called after each frame is shown, before the wait for the next.
    std::function<void(const FrameTiming&)> afterFrame;
};

struct LoopResult {
    uint64_t frames = 0;
    bool ok = true;     // false when the screenshot could not be made or written
    std::string error;  // why, when not ok
};

// Runs the frames of the engine attached to the platform.
LoopResult RunDesktopLoop(FrameRunner& frames, DesktopPlatform& platform, const LoopDef& def);

}  // namespace engine
