/*
 * The handlers share one pointer position, kept in pixels, and a down flag, and pass changes on to
 * the input. Button events go through the move handler first, so a touch begins and ends at the
 * click's own position. Focus and iconify changes compare the combined hidden state before and
 * after, and the listener hears only of a difference.
 */
#include "engine/backends/desktop/desktop_events.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/platform/input.h"

namespace engine {

namespace {
constexpr int kFinger = 0;  // the mouse is touch 0, as on the other backends
}  // namespace

void DesktopEvents::SetSizes(int windowWidth, int windowHeight, int framebufferWidth,
                             int framebufferHeight) {
    if (windowWidth <= 0 || windowHeight <= 0 || framebufferWidth <= 0 || framebufferHeight <= 0)
        return;
    // A 540x960 window with a 1080x1920 framebuffer gives 2 on both axes, so a cursor at (100, 50)
    // becomes pixel (200, 100).
    scaleX_ = static_cast<float>(framebufferWidth) / static_cast<float>(windowWidth);
    scaleY_ = static_cast<float>(framebufferHeight) / static_cast<float>(windowHeight);
}

void DesktopEvents::MouseButton(int button, int action, double x, double y) {
    if (button != GLFW_MOUSE_BUTTON_LEFT) return;
    CursorMoved(x, y);
    // The flag pairs begins with ends: a release arriving after a focus loss has lifted the finger
    // sends nothing.
    if (action == GLFW_PRESS && !fingerDown_) {
        fingerDown_ = true;
        if (input_) input_->TouchBegan(kFinger, lastX_, lastY_);
    } else if (action == GLFW_RELEASE && fingerDown_) {
        LiftFinger();
    }
}

void DesktopEvents::CursorMoved(double x, double y) {
    const float pixelX = static_cast<float>(x) * scaleX_;
    const float pixelY = static_cast<float>(y) * scaleY_;
    if (pixelX == lastX_ && pixelY == lastY_) return;
    lastX_ = pixelX;
    lastY_ = pixelY;
    // A hovering mouse is not a finger: only drags move the pointer.
    if (fingerDown_ && input_) input_->TouchMoved(kFinger, lastX_, lastY_);
}

void DesktopEvents::Key(int key, int action) {
    // One back per press: a held key's repeats would leave several dialogs at once.
    if (action != GLFW_PRESS) return;
    if ((key == GLFW_KEY_ESCAPE || key == GLFW_KEY_BACKSPACE) && input_) input_->BackPressed();
}

void DesktopEvents::Focused(bool focused) {
    // Taken before the flag changes: if iconifying follows a focus loss, the window was hidden
    // already and nothing is reported.
    const bool wasHidden = hidden();
    focused_ = focused;
    if (!focused && fingerDown_) LiftFinger();
    ReportHidden(wasHidden);
}

void DesktopEvents::Iconified(bool iconified) {
    const bool wasHidden = hidden();
    iconified_ = iconified;
    if (iconified && fingerDown_) LiftFinger();
    ReportHidden(wasHidden);
}

void DesktopEvents::LiftFinger() {
    fingerDown_ = false;
    if (input_) input_->TouchEnded(kFinger, lastX_, lastY_);
}

void DesktopEvents::ReportHidden(bool wasHidden) {
    if (hidden() != wasHidden && hiddenListener_) hiddenListener_(hidden());
}

}  // namespace engine
