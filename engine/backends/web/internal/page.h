// The page side of the web platform: browser calls made through JavaScript. Only the web
// platform's files use these.
#pragma once

#include <string>

#include "engine/backends/web/canvas_fit.h"

namespace engine {
class WebPlatform;
}

namespace engine::web {

// Registers the touch, mouse, key, visibility and history handlers that call the platform.
void ListenToPage(WebPlatform& platform, const std::string& canvas);
// The canvas' CSS size and the device pixel ratio now.
CssBox MeasureCanvas(const std::string& canvas);
// The page's safe-area insets (env(safe-area-inset-*)) in CSS pixels.
CssInsets MeasureSafeArea();
// Sets the canvas' drawing-buffer size.
void ResizeCanvas(const std::string& canvas, const BufferSize& size);
// Resumes every Web Audio context the sound output made (browsers start them suspended).
void ResumeAudio();
// Suspends them, so nothing sounds from a page in the background.
void SuspendAudio();
// Pushes the history entry that the browser's Back pops, if it is not there.
void GuardBackButton();
// Whether the page runs as an installed app's window, which it may leave: back through the
// history before it, or closed when it has none.
bool CanLeavePage();
// Leaves an installed app's window that way; a page in a tab stays.
void LeavePage();
// Holds or lets go of a screen wake lock, where the browser has the Wake Lock API.
void HoldScreenAwake(bool awake);
// Sends the engine's log to the browser's console at the matching level instead of stderr;
// returns the sink's id.
int LogToConsole();

}  // namespace engine::web
