// Rollkick in a browser page: the game on the web platform, its assets packed into the page's
// data file and held in memory under /assets (the stages past the first are fetched from the page's
// server as levels are built), its save in localStorage. The scene's screen controller starts
// the game up and its screens drive it.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <random>

#include "engine/app/engine.h"
#include "engine/backends/web/web_platform.h"
#include "engine/render/renderer.h"
#include "engine/render/world_text.h"
#include "engine/storage/key_value_store.h"
#include "game/device/fps_check_arming.h"
#include "game/game_setup.h"
#include "game/web/page_hooks.h"

namespace {

constexpr const char* kAssets = "/assets";
// From this many device pixels per CSS pixel on, the picture is drawn without edge smoothing:
// the pixels are too small for stair-steps to show at arm's length, and four samples a pixel at
// a phone's full resolution cost about a quarter of the frame.
constexpr double kDenseScreen = 2.0;
// Loading gets half of the time each frame leaves idle, at least 8 ms: a phone spreads the
// start-up's files over frames that keep the page responsive, and a second of loading does
// about as much at 10 frames a second as at 60. A frame that ran long (the browser's own work,
// a big file) leaves no idle time, so it does not hand the next one a long load.
constexpr double kLoadShareOfFrame = 0.5;
constexpr double kLeastLoadSeconds = 0.008;
// And at most 40 ms, under the 50 ms a browser counts as a long task.
constexpr double kMostLoadSeconds = 0.040;
// Frames the start-up waits for the browser to build the shader programs (about two seconds)
// before asking for them anyway.
constexpr int kMostShaderWaits = 120;
// Start-up steps go on starting while the frame has spent less than half of the time the last
// frame left idle, and less than 40 ms: a phone that shows 10 frames a second runs several steps
// in one frame instead of spending a tenth of a second on each, and one that is busy every
// frame still runs one step a frame.
constexpr double kStartUpShareOfIdle = 0.5;
constexpr double kMostStartUpSeconds = 0.040;

// What a start-up step asks of the frame loop.
enum class StepResult { Next, NextFrame, Finished };

// The page's start-up, in steps spread over display frames: the browser paints and answers
// touches between them instead of waiting for all of it in one long task. The game's own start-up
// (the screens, the sounds, the first level) then runs in the engine's frames.
class PageStartUp {
public:
    PageStartUp(engine::Engine& host, engine::WebPlatform& web) : host_(host), web_(web) {}

    // Runs steps for up to `seconds` (one at least); false once every step has run (or the
    // start-up failed).
    bool RunFor(double seconds) {
        const double began = emscripten_get_now();
        for (;;) {
            const StepResult result = Step();
            if (result == StepResult::Finished) return false;
            if (result == StepResult::NextFrame) return true;
            if ((emscripten_get_now() - began) / 1000.0 >= seconds) return true;
        }
    }
    bool failed() const { return failed_; }

private:
    // Runs the next step.
    StepResult Step() {
        switch (next_++) {
            case 0:
                web_.OpenCanvasContext();
                return StepResult::Next;
            case 1:
                // The font, a step a frame, before the scene's screens ask for it at once. The
                // browser builds the shader programs meanwhile.
                if (!font_) font_ = host_.resources().LoadAsync(engine::WorldText::kDefaultFont);
                host_.resources().Poll(kLeastLoadSeconds);
                if (font_->done()) return StepResult::Next;
                --next_;
                return StepResult::NextFrame;
            case 2:
                game::web::InstallPageHooks(host_);
                // A missing scene is told when the last step places it.
                game::ReadGameScene(host_);
                return StepResult::Next;
            case 3:
                // The page goes on drawing frames until the shader programs are built instead of
                // waiting for them in one task (for a while at most).
                if (web_.ShaderBuildsDone() || ++shaderWaits_ >= kMostShaderWaits)
                    return StepResult::Next;
                --next_;
                return StepResult::NextFrame;
            case 4:
                // The renderer's shader programs on the WebGL context.
                engine::Renderer::Of(host_).SetBackend(web_.CreateRenderBackend());
                web_.ConnectRenderer(engine::Renderer::Of(host_));
                if (web_.DevicePixelRatio() >= kDenseScreen)
                    host_.renderSettings().antialiasing = 1;
                return StepResult::Next;
            case 5:
                failed_ = !game::LoadGameScene(host_);
                if (!failed_) game::FpsCheckArming::Add(host_);
                return StepResult::Finished;
            default:
                return StepResult::Finished;
        }
    }

    engine::Engine& host_;
    engine::WebPlatform& web_;
    std::shared_ptr<engine::ResourceRequest> font_;
    int shaderWaits_ = 0;
    int next_ = 0;
    bool failed_ = false;
};

}  // namespace

int main() {
    auto platform = std::make_unique<engine::WebPlatform>();
    engine::WebPlatform& web = *platform;
    // A page without its files stays on its loading word (the scene is not found).
    web.HoldPageData(kAssets);
    engine::EngineConfig config;
    config.assetsFolder = kAssets;
    config.store = web.CreateStore();
    config.platform = std::move(platform);
    // Past the last stage every attempt draws a layout: a new draw each visit.
    config.seed = std::random_device{}();
    // The engine lives as long as the page: the frame loop never comes back to this function.
    auto* host = new engine::Engine(std::move(config));
    game::RegisterGameTypes(*host);
    host->resources().SetFetcher(web.CreateAssetFetcher(kAssets));
    host->resources().SetLoadShare(kLoadShareOfFrame, kLeastLoadSeconds, kMostLoadSeconds);
    web.ConnectInput(host->input());
    auto startUp = std::make_shared<PageStartUp>(*host, web);
    // The time the last frame's own work took, so the start-up knows how much of the frame
    // was left idle.
    double busySeconds = 0.0;
    web.RunFrameLoop([host, startUp, busySeconds](double seconds) mutable {
        const double began = emscripten_get_now();
        if (startUp) {
            const double idle = std::max(0.0, seconds - busySeconds);
            const bool more =
                startUp->RunFor(std::min(idle * kStartUpShareOfIdle, kMostStartUpSeconds));
            busySeconds = (emscripten_get_now() - began) / 1000.0;
            // A page without its scene stays on its loading word; nothing is left to run.
            if (startUp->failed()) emscripten_cancel_main_loop();
            if (!more) startUp.reset();
            return;
        }
        host->RunFrame(seconds);
        game::web::AfterFrame(*host, emscripten_get_now() - began);
    });
}
