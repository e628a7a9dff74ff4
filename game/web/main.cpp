// Rollkick in a browser page: the game on the web platform, its assets packed into the page's
// data file and mounted at /assets (the stages past the first are fetched from the page's
// server as levels are built), its save in localStorage. The scene's screen controller starts
// the game up and its screens drive it.
#include <emscripten.h>

#include <memory>
#include <random>

#include "engine/app/engine.h"
#include "engine/platform/web/web_platform.h"
#include "engine/render/renderer.h"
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
// Loading gets half of each frame's time, at least 8 ms: a phone spreads the start-up's files
// over frames that keep the page responsive, and a second of loading does as much at 10 frames
// a second as at 60.
constexpr double kLoadShareOfFrame = 0.5;
constexpr double kLeastLoadSeconds = 0.008;

}  // namespace

int main() {
    game::RegisterGameTypes();
    auto platform = std::make_unique<engine::WebPlatform>();
    engine::WebPlatform& web = *platform;
    engine::EngineConfig config;
    config.assetsFolder = kAssets;
    config.store = web.CreateStore();
    config.platform = std::move(platform);
    // Past the last stage every attempt draws a layout: a new draw each visit.
    config.seed = std::random_device{}();
    // The engine lives as long as the page: the frame loop never comes back to this function.
    auto* host = new engine::Engine(std::move(config));
    host->resources().SetFetcher(web.CreateAssetFetcher(kAssets));
    host->resources().SetLoadShare(kLoadShareOfFrame, kLeastLoadSeconds);
    web.ConnectInput(host->input());
    engine::Renderer::Of(*host).SetBackend(web.CreateRenderBackend());
    web.ConnectRenderer(engine::Renderer::Of(*host));
    if (web.DevicePixelRatio() >= kDenseScreen) host->renderSettings().antialiasing = 1;
    game::web::InstallPageHooks(*host);
    if (!game::LoadGameScene(*host)) return 1;
    game::FpsCheckArming::Add(*host);
    web.RunFrameLoop([host](double seconds) {
        const double began = emscripten_get_now();
        host->RunFrame(seconds);
        game::web::AfterFrame(*host, emscripten_get_now() - began);
    });
}
