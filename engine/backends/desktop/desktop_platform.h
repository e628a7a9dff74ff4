// The desktop backend: a GLFW window with an OpenGL ES 3 context (on EGL) that the renderer
// draws into, the mouse as the finger and Escape / Backspace as the back key (DesktopEvents),
// sound through OpenAL, frames held to the game's target rate (FramePacer), and a window that
// loses focus or is iconified reported as hidden.
//
//   std::string error;
//   std::unique_ptr<DesktopPlatform> owned = DesktopPlatform::Create({}, &error);
//   if (!owned) ...                        // no display, or no OpenGL ES 3 (error says which)
//   DesktopPlatform& desktop = *owned;
//   EngineConfig config;
//   config.platform = std::move(owned);
//   Engine engine(std::move(config));
//   if (!desktop.Attach(engine, &error)) ...
//   RunDesktopLoop(engine, desktop, {});   // desktop_loop.h
//
// The screen is the window's framebuffer, in pixels. A resolution request does not change it:
// the window keeps its size, and the renderer draws at the requested fraction of it and scales
// the picture up to the window. GLFW is process-wide: one desktop platform at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/backends/openal/openal_device.h"
#include "engine/backends/desktop/desktop_events.h"
#include "engine/backends/desktop/frame_pacer.h"
#include "engine/platform/platform.h"

namespace engine {

class EngineServices;
class Renderer;

namespace desktop::detail {
class GlfwWindow;
}

// The largest window side accepted, in screen coordinates.
inline constexpr int kMaxWindowSide = 16384;

struct WindowSize {
    int width = 540;
    int height = 960;
    bool operator==(const WindowSize&) const = default;
};

struct DesktopDef {
    std::string title = "Rollkick";
    WindowSize size;          // screen coordinates; portrait by default, resizable
    bool fullscreen = false;  // the primary monitor at its current video mode (size ignored)
    bool vsync = true;
    OpenAlDeviceDef audio;
};

class DesktopPlatform : public Platform {
public:
    // Opens the window and the sound output; none (with *error) when there is no display or no
    // OpenGL ES 3 context, or while another desktop platform is open.
    static std::unique_ptr<DesktopPlatform> Create(const DesktopDef& def, std::string* error);
    ~DesktopPlatform() override;

    // Joins the engine that owns this platform: window events feed its input, its renderer draws
    // into the window, and resolution requests set the renderer's render scale. False (with
    // *error) when the window's context cannot draw. Call once, before the first frame.
    bool Attach(EngineServices& engine, std::string* error);
    // The attached engine's renderer; null before Attach.
    Renderer* renderer() const;

    // The window's framebuffer size in pixels.
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    // Sets the render scale to the requested share of the window (the smaller of the two sides'
    // shares, at most the whole window); sizes that are not positive are refused with a warning.
    void RequestResolution(int width, int height) override;
    void SetTargetFrameRate(int fps) override { pacer_.SetTargetFrameRate(fps); }
    // Recorded only: GLFW has no say over the screen saver.
    void SetSleepTimeout(int seconds) override { sleepTimeout_ = seconds; }
    // Recorded only: the mouse is one finger.
    void SetMultiTouchEnabled(bool enabled) override { multiTouchEnabled_ = enabled; }
    // Asks the window to close: the loop ends after the frame under way.
    void Quit() override;
    // Framebuffer pixels per window coordinate (2 on a high-density display).
    float DevicePixelRatio() const override { return events_.scaleX(); }

    // Handles the window's pending events; false once the window is to close.
    bool PollEvents();
    // Shows the frame just drawn (waiting for the display's refresh with vsync on).
    void Present();

    FramePacer& pacer() { return pacer_; }
    // What the game asked for.
    int SleepTimeout() const { return sleepTimeout_; }
    bool MultiTouchEnabled() const { return multiTouchEnabled_; }

    // The render scale for a request of width x height on a screen of screenWidth x
    // screenHeight: the smaller share of the two sides, at most 1; none when a size is not
    // positive.
    static std::optional<float> RenderScaleFor(int width, int height, int screenWidth,
                                               int screenHeight);

protected:
    // A desktop has no vibration motor: accepted and dropped.
    void DoVibrate(int /*milliseconds*/) override {}

private:
    DesktopPlatform();
    void ApplyRenderScale();

    std::unique_ptr<desktop::detail::GlfwWindow> window_;
    DesktopEvents events_;
    FramePacer pacer_;
    EngineServices* engine_ = nullptr;
    float renderScale_ = 1.0f;
    int sleepTimeout_ = 0;
    bool multiTouchEnabled_ = true;
};

}  // namespace engine
