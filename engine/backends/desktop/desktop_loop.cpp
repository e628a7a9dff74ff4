/*
 * Drives the engine frame by frame: poll, run, optionally save the picture, present, report the
 * timing, then sleep for as long as the pacer says. The time between two frame starts becomes the
 * next frame's delta, so the sleep and the callback count towards it.
 */
#include "engine/backends/desktop/desktop_loop.h"

#include <optional>
#include <thread>

#include "engine/core/frame_runner.h"
#include "engine/backends/desktop/desktop_platform.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

using LoopClock = FramePacer::Clock;

// The window's picture as the frame left it, read before it is shown (after that the back buffer
// holds nothing defined).
bool SaveScreenshot(Renderer* renderer, const std::filesystem::path& file, std::string* error) {
    Image picture;
    if (!renderer || !renderer->backend().ReadPixels(&picture))
        return *error = "screenshot: the window's picture cannot be read", false;
    std::string why;
    if (!WritePng(picture, file, &why)) return *error = "screenshot: " + why, false;
    return true;
}

double Seconds(LoopClock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

LoopResult RunDesktopLoop(FrameRunner& frames, DesktopPlatform& platform, const LoopDef& def) {
    LoopResult result;
    std::optional<LoopClock::time_point> previousStart;
    // A quit requested during a frame is noticed here, after that frame has been shown and its
    // wait has passed.
    while (platform.PollEvents()) {
        const LoopClock::time_point start = LoopClock::now();
        // The first frame has no previous one to measure from: it counts as one planned period.
        const double nominal = platform.pacer().targetFrameRate() > 0
                                   ? Seconds(platform.pacer().period())
                                   : 1.0 / 60.0;
        const double delta = previousStart ? Seconds(start - *previousStart) : nominal;
        previousStart = start;

        frames.RunFrame(delta);
        ++result.frames;
        // The count is checked for being positive before the cast; a negative one would otherwise
        // become a huge unsigned limit.
        const bool last = def.frames > 0 && result.frames >= static_cast<uint64_t>(def.frames);
        if (last && !def.screenshot.empty() &&
            !SaveScreenshot(platform.renderer(), def.screenshot, &result.error)) {
            // A failed picture does not cut the frame short: it is still presented and reported,
            // and the loop then ends as planned.
            result.ok = false;
        }
        platform.Present();
        const LoopClock::time_point shown = LoopClock::now();
        if (def.afterFrame) def.afterFrame({result.frames, delta, Seconds(shown - start)});
        if (last) break;
        // The clock is read again so that time spent in the callback shortens the wait. At 50
        // frames per second, being 12 ms past the planned start leaves 8 ms to sleep.
        std::this_thread::sleep_for(platform.pacer().WaitAfterFrame(LoopClock::now()));
    }
    return result;
}

}  // namespace engine
