// Turns a desktop window's raw events into what the game sees: the left mouse button is the
// finger (touch id 0: press, drag, release), Escape and Backspace are the back key, and a window
// that loses focus or is iconified counts as hidden.
//
// Positions arrive in window coordinates, origin at the top left, and are scaled to framebuffer
// pixels, the unit of the engine's input (the two differ on high-density screens). A window that
// loses focus while the button is down lifts the finger where it was last seen: the release may
// never reach a window without focus, and a finger left down would steer on by itself.
//
// Event values are GLFW's (buttons, keys, press/release/repeat); nothing here opens a window.
#pragma once

#include <functional>

namespace engine {

class Input;

class DesktopEvents {
public:
    // Events go to this input from now on (none: they are dropped).
    void SetInput(Input* input) { input_ = input; }
    // Called with the new state each time the window becomes hidden or visible again.
    void SetHiddenListener(std::function<void(bool hidden)> listener) {
        hiddenListener_ = std::move(listener);
    }
    // The window's size in window coordinates and its framebuffer's in pixels; sizes that are
    // not positive (an iconified window on some systems) keep the previous scale.
    void SetSizes(int windowWidth, int windowHeight, int framebufferWidth, int framebufferHeight);

    void MouseButton(int button, int action, double x, double y);
    void CursorMoved(double x, double y);
    void Key(int key, int action);
    void Focused(bool focused);
    void Iconified(bool iconified);

    bool hidden() const { return !focused_ || iconified_; }
    bool fingerDown() const { return fingerDown_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

private:
    void LiftFinger();
    void ReportHidden(bool wasHidden);

    Input* input_ = nullptr;
    std::function<void(bool)> hiddenListener_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float lastX_ = 0.0f;  // framebuffer pixels
    float lastY_ = 0.0f;
    bool fingerDown_ = false;
    bool focused_ = true;
    bool iconified_ = false;
};

}  // namespace engine
