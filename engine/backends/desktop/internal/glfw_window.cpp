#include "engine/backends/desktop/internal/glfw_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/log.h"
#include "engine/backends/gl/gl_backend.h"

namespace engine::desktop::detail {

namespace {

bool g_open = false;             // GLFW is process-wide: one window at a time
bool g_started = false;          // GLFW, once started, stays up for the process
std::string* g_error = nullptr;  // where GLFW's errors go while a window is being opened

void OnGlfwError(int code, const char* description) {
    const std::string text =
        "GLFW error " + std::to_string(code) + ": " + (description ? description : "?");
    if (g_error) {
        *g_error = text;
    } else {
        LogWarning("desktop: " + text);
    }
}

class WindowContext : public GlContext {
public:
    explicit WindowContext(GLFWwindow* window) : window_(window) {}
    bool MakeCurrent() override {
        if (glfwGetCurrentContext() != window_) glfwMakeContextCurrent(window_);
        return glfwGetCurrentContext() == window_;
    }
    bool HasWindowFramebuffer() const override { return true; }

private:
    GLFWwindow* window_;
};

void SetContextHints() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    // The renderer draws into its own targets (depth, multisampling) and only blits the finished
    // picture into the window: the window's own buffer needs colour alone.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
}

GLFWwindow* CreateWindow(const DesktopDef& def) {
    SetContextHints();
    if (!def.fullscreen)
        return glfwCreateWindow(def.size.width, def.size.height, def.title.c_str(), nullptr,
                                nullptr);
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode)
        return glfwCreateWindow(def.size.width, def.size.height, def.title.c_str(), nullptr,
                                nullptr);
    // The monitor's own mode: no mode switch, the desktop stays as it was.
    glfwWindowHint(GLFW_RED_BITS, mode->redBits);
    glfwWindowHint(GLFW_GREEN_BITS, mode->greenBits);
    glfwWindowHint(GLFW_BLUE_BITS, mode->blueBits);
    glfwWindowHint(GLFW_REFRESH_RATE, mode->refreshRate);
    return glfwCreateWindow(mode->width, mode->height, def.title.c_str(), monitor, nullptr);
}

}  // namespace

std::unique_ptr<GlfwWindow> GlfwWindow::Open(const DesktopDef& def, DesktopEvents* events,
                                             std::string* error) {
    if (g_open) return *error = "a desktop window is already open", nullptr;
    std::string glfwError;
    g_error = &glfwError;
    glfwSetErrorCallback(OnGlfwError);
    auto fail = [&](const std::string& what) -> std::unique_ptr<GlfwWindow> {
        g_error = nullptr;
        *error = glfwError.empty() ? what : what + " (" + glfwError + ")";
        return nullptr;
    };
    // Never ended, like the headless EGL display: ending GLFW terminates its EGL display, which
    // unloads the GL driver and loses the driver's one-time allocations (the leak checker then
    // reports them). A start that failed (no display) is tried again by the next window.
    if (!g_started && !glfwInit()) return fail("no display for a window: GLFW cannot start");
    g_started = true;
    GLFWwindow* window = CreateWindow(def);
    if (!window) return fail("no window with an OpenGL ES 3 context");
    g_error = nullptr;
    g_open = true;
    std::unique_ptr<GlfwWindow> opened(new GlfwWindow(window, events));
    glfwMakeContextCurrent(window);
    glfwSwapInterval(def.vsync ? 1 : 0);
    opened->InstallCallbacks();
    opened->UpdateSizes();
    return opened;
}

GlfwWindow::GlfwWindow(GLFWwindow* window, DesktopEvents* events)
    : window_(window), events_(events) {}

GlfwWindow::~GlfwWindow() {
    // A full-screen window gives the monitor back its mode here.
    glfwDestroyWindow(window_);
    g_open = false;
}

GlfwWindow& GlfwWindow::Of(GLFWwindow* window) {
    return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(window));
}

void GlfwWindow::InstallCallbacks() {
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* window, int button, int action, int) {
        double x = 0, y = 0;
        glfwGetCursorPos(window, &x, &y);
        Of(window).events_->MouseButton(button, action, x, y);
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* window, double x, double y) {
        Of(window).events_->CursorMoved(x, y);
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* window, int key, int, int action, int) {
        Of(window).events_->Key(key, action);
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* window, int focused) {
        Of(window).events_->Focused(focused == GLFW_TRUE);
    });
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* window, int iconified) {
        Of(window).events_->Iconified(iconified == GLFW_TRUE);
    });
    glfwSetFramebufferSizeCallback(window_,
                                   [](GLFWwindow* window, int, int) { Of(window).UpdateSizes(); });
    glfwSetWindowSizeCallback(window_,
                              [](GLFWwindow* window, int, int) { Of(window).UpdateSizes(); });
}

void GlfwWindow::UpdateSizes() {
    int width = 0, height = 0;
    glfwGetWindowSize(window_, &width, &height);
    int pixelsWide = 0, pixelsHigh = 0;
    glfwGetFramebufferSize(window_, &pixelsWide, &pixelsHigh);
    events_->SetSizes(width, height, pixelsWide, pixelsHigh);
    framebufferWidth_ = pixelsWide;
    framebufferHeight_ = pixelsHigh;
}

bool GlfwWindow::ShouldClose() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}

void GlfwWindow::RequestClose() {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void GlfwWindow::PollEvents() {
    glfwPollEvents();
}

void GlfwWindow::SwapBuffers() {
    glfwSwapBuffers(window_);
}

std::unique_ptr<GlContext> GlfwWindow::MakeGlContext() {
    return std::make_unique<WindowContext>(window_);
}

}  // namespace engine::desktop::detail
