/*
 * Ties the window, its events, the pacer and the engine's renderer together. Create opens the
 * window and the sound; Attach later gives the renderer a GL backend on the window's context and
 * connects the events to the engine's input. From then on the loop polls, and presents what the
 * renderer drew. The render scale is stored here, so it can be requested before a renderer is
 * attached.
 */
#include "engine/backends/desktop/desktop_platform.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/backends/desktop/internal/glfw_window.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"
#include "engine/backends/gl/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine_services.h"

namespace engine {

std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(const DesktopDef& def,
                                                         std::string* error) {
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<DesktopPlatform> platform(new DesktopPlatform());
    // The window keeps this pointer to the events, so they must stay at one address; the platform
    // lives on the heap and moving its owner does not move them.
    platform->window_ = desktop::detail::GlfwWindow::Open(def, &platform->events_, error);
    if (!platform->window_) return nullptr;
    // Sound only once there is a window to play in.
    platform->SetAudioDevice(CreateOpenAlAudioDevice(def.audio));
    return platform;
}

DesktopPlatform::DesktopPlatform() {
    events_.SetHiddenListener([this](bool hidden) { NotifyHidden(hidden); });
}

// Defined here, where GlfwWindow is a complete type, as the unique_ptr needs to delete it.
DesktopPlatform::~DesktopPlatform() = default;

bool DesktopPlatform::Attach(EngineServices& engine, std::string* error) {
    if (engine_) return *error = "the desktop platform is already attached", false;
    if (&engine.platform() != this) return *error = "the engine runs on another platform", false;
    std::unique_ptr<RenderBackend> backend = CreateGlBackend(window_->MakeGlContext(), error);
    if (!backend) return false;
    // Set only once the backend exists: a failed attempt leaves the platform unattached.
    engine_ = &engine;
    events_.SetInput(&engine.input());
    Renderer& renderer = Renderer::Of(engine);
    LogInfo("desktop: drawing with " + backend->name());
    renderer.SetBackend(std::move(backend));
    // Hands over a scale requested before the renderer was there.
    ApplyRenderScale();
    return true;
}

Renderer* DesktopPlatform::renderer() const {
    return engine_ ? &Renderer::Of(*engine_) : nullptr;
}

int DesktopPlatform::ScreenWidth() const {
    return window_->framebufferWidth();
}

int DesktopPlatform::ScreenHeight() const {
    return window_->framebufferHeight();
}

std::optional<float> DesktopPlatform::RenderScaleFor(int width, int height, int screenWidth,
                                                     int screenHeight) {
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) return std::nullopt;
    // A 1080x960 request on a 1080x1920 screen gives shares of 1 and 0.5, so the scale is 0.5.
    const float across = static_cast<float>(width) / static_cast<float>(screenWidth);
    const float down = static_cast<float>(height) / static_cast<float>(screenHeight);
    // The window is the most there is to draw: a larger request draws the whole window.
    return std::min({across, down, 1.0f});
}

void DesktopPlatform::RequestResolution(int width, int height) {
    const std::optional<float> scale = RenderScaleFor(width, height, ScreenWidth(), ScreenHeight());
    if (!scale) {
        LogWarning("platform: ignored resolution request " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    // The fraction is kept, not the requested size, so resizing the window later leaves the scale
    // as it is.
    renderScale_ = *scale;
    ApplyRenderScale();
}

void DesktopPlatform::ApplyRenderScale() {
    if (engine_) Renderer::Of(*engine_).SetRenderScale(renderScale_);
}

void DesktopPlatform::Quit() {
    window_->RequestClose();
}

bool DesktopPlatform::PollEvents() {
    // The window's callbacks run inside this call, so touches, keys and hidden changes arrive
    // before the frame that follows.
    window_->PollEvents();
    return !window_->ShouldClose();
}

void DesktopPlatform::Present() {
    window_->SwapBuffers();
}

}  // namespace engine
