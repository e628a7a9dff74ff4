#include "engine/backends/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "engine/audio/late_audio_device.h"
#include "engine/backends/gl/gl_backend.h"
#include "engine/backends/openal/openal_device.h"
#include "engine/backends/web/internal/page.h"
#include "engine/backends/web/internal/page_fetcher.h"
#include "engine/backends/web/internal/page_storage.h"
#include "engine/backends/web/internal/webgl_context.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/render/renderer.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/local_storage_backend.h"

namespace engine {

WebPlatform::WebPlatform(WebPlatformDef def) : def_(std::move(def)) {
    logSink_ = web::LogToConsole();
    // The browser lets sound start only at a touch end, click or key press: the sound device
    // opens at the first of them, and the start-up does not pay for it.
    auto audio = std::make_unique<LateAudioDevice>([] { return CreateOpenAlAudioDevice(); });
    lateAudio_ = audio.get();
    SetAudioDevice(std::move(audio));
    FitCanvas();
    web::ListenToPage(*this, def_.canvas);
}

WebPlatform::~WebPlatform() {
    RemoveLogSink(logSink_);
    SetConsoleLogEnabled(true);
}

void WebPlatform::ConnectInput(Input& input) {
    input_ = &input;
}

void WebPlatform::ConnectRenderer(Renderer& renderer) {
    renderer_ = &renderer;
    renderer_->SetRenderScale(fit_.scale());
}

void WebPlatform::OpenCanvasContext() {
    if (glOpened_) return;
    glOpened_ = true;
    glContext_ = web::CreateCanvasGlContext(def_.canvas, &glError_);
    // Built by the browser's drawing process while the page goes on: the backend made in a
    // later frame only asks how they went.
    if (!glContext_) return;
    parallelShaderBuilds_ = web::EnableParallelShaderBuilds();
    StartGlPrograms();
}

bool WebPlatform::ShaderBuildsDone() {
    if (!glContext_) return true;
    if (parallelShaderBuilds_) return GlProgramsBuilt();
    // A browser that cannot tell builds them one after the other in its drawing process: a
    // call waits for the next ones while they come quickly (built meanwhile) and leaves the
    // rest for the next frame once waiting takes a while, so a slow frame rate waits few frames.
    constexpr double kQuickWaitMs = 4.0;
    const double began = emscripten_get_now();
    bool done = WaitForNextGlProgram();
    while (!done && emscripten_get_now() - began < kQuickWaitMs)
        done = WaitForNextGlProgram();
    return done;
}

std::unique_ptr<RenderBackend> WebPlatform::CreateRenderBackend() {
    OpenCanvasContext();
    std::string error = glError_;
    std::unique_ptr<RenderBackend> backend;
    if (glContext_) backend = CreateGlBackend(std::move(glContext_), &error);
    if (backend) return backend;
    LogError("render: " + error + "; nothing is drawn");
    return std::make_unique<NullRenderBackend>();
}

std::unique_ptr<KeyValueStore> WebPlatform::CreateStore() const {
    return std::make_unique<KeyValueStore>(
        std::make_unique<LocalStorageBackend>(web::CreatePageStorageArea(), def_.storagePrefix));
}

std::unique_ptr<FileFetcher> WebPlatform::CreateAssetFetcher(
    const std::string& assetsFolder) const {
    return web::CreatePageFetcher(assetsFolder + "/" + def_.fetchList, assetsFolder,
                                  def_.fetchAddress);
}

void WebPlatform::RunFrameLoop(std::function<void(double)> frame) {
    frame_ = std::move(frame);
    // With no frame rate given, Emscripten calls back on requestAnimationFrame; simulating an
    // endless loop unwinds the caller's stack and never comes back here.
    emscripten_set_main_loop_arg(
        [](void* self) { static_cast<WebPlatform*>(self)->RunDisplayFrame(); }, this, 0, EM_TRUE);
    __builtin_unreachable();
}

void WebPlatform::RunDisplayFrame() {
    const std::optional<double> delta = skipper_.OnDisplayFrame(emscripten_get_now() / 1000.0);
    if (!delta) return;
    FitCanvas();
    frame_(*delta);
}

void WebPlatform::FitCanvas() {
    const web::CssBox box = web::MeasureCanvas(def_.canvas);
    const web::BufferSize buffer = fit_.Buffer(box);
    const bool sameLayout = fitted_ && box.width == box_.width && box.height == box_.height &&
                            box.pixelRatio == box_.pixelRatio;
    if (sameLayout && buffer == buffer_) return;
    fitted_ = true;
    box_ = box;
    buffer_ = buffer;
    web::ResizeCanvas(def_.canvas, buffer_);
    safeArea_ = web::CanvasFit::SafeArea(box_, buffer_, web::MeasureSafeArea());
}

void WebPlatform::RequestResolution(int width, int height) {
    if (!fit_.Request(box_, width, height)) {
        LogWarning("platform: ignored resolution request " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    if (renderer_) renderer_->SetRenderScale(fit_.scale());
}

void WebPlatform::SetSleepTimeout(int seconds) {
    web::HoldScreenAwake(seconds == kNeverSleep);
}

void WebPlatform::Quit() {
    if (!web::CanLeavePage()) {
        LogInfo("platform: a page cannot close its tab; the game goes on");
        return;
    }
    web::LeavePage();
}

void WebPlatform::OnPointer(PointerPhase phase, int id, double cssX, double cssY) {
    if (!input_) return;
    float x = 0, y = 0;
    web::CanvasFit::ToBuffer(box_, buffer_, cssX, cssY, &x, &y);
    switch (phase) {
        case PointerPhase::Down:
            input_->TouchBegan(id, x, y);
            break;
        case PointerPhase::Move:
            input_->TouchMoved(id, x, y);
            break;
        case PointerPhase::Up:
            input_->TouchEnded(id, x, y);
            break;
    }
}

void WebPlatform::OnVisibility(bool hidden) {
    // A page sent to the background may never hear its touches end.
    if (hidden && input_) input_->LiftAll();
    // Sound stops with the page; it comes back only once a player's gesture has let it start.
    if (hidden)
        web::SuspendAudio();
    else if (audioAllowed_)
        web::ResumeAudio();
    NotifyHidden(hidden);
}

void WebPlatform::OnBack() {
    if (input_) input_->BackPressed();
    web::GuardBackButton();
}

void WebPlatform::OnUserGesture() {
    audioAllowed_ = true;
    lateAudio_->Open();
    web::ResumeAudio();
    web::GuardBackButton();
}

void WebPlatform::DoVibrate(int milliseconds) {
    emscripten_vibrate(milliseconds);
}

}  // namespace engine
