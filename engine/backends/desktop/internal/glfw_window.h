// The GLFW window behind the desktop platform: GLFW itself (started with the first window and kept
// for the process), the window with its OpenGL ES 3 context on EGL, its events forwarded to
// DesktopEvents, and the GlContext through which the renderer draws into the window's
// framebuffer.
#pragma once

#include <memory>
#include <string>

#include "engine/backends/desktop/desktop_platform.h"

struct GLFWwindow;

namespace engine {

class GlContext;

namespace desktop::detail {

class GlfwWindow {
public:
    // None (with *error) when GLFW cannot start, no window or context can be made, or another
    // window is open.
    static std::unique_ptr<GlfwWindow> Open(const DesktopDef& def, DesktopEvents* events,
                                            std::string* error);
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    int framebufferWidth() const { return framebufferWidth_; }
    int framebufferHeight() const { return framebufferHeight_; }
    bool ShouldClose() const;
    void RequestClose();
    void PollEvents();
    void SwapBuffers();
    // A context that draws into this window; it must not outlive the window.
    std::unique_ptr<GlContext> MakeGlContext();

private:
    GlfwWindow(GLFWwindow* window, DesktopEvents* events);
    void InstallCallbacks();
    // Reads the window's and the framebuffer's sizes again.
    void UpdateSizes();
    static GlfwWindow& Of(GLFWwindow* window);

    GLFWwindow* window_;
    DesktopEvents* events_;
    int framebufferWidth_ = 0;
    int framebufferHeight_ = 0;
};

}  // namespace desktop::detail
}  // namespace engine
