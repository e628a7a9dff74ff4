// Rollkick in a browser page: the game on the web platform, its assets packed into the page's
// data file and mounted at /assets, its save in localStorage.
#include <memory>
#include <random>

#include "engine/app/engine.h"
#include "engine/platform/web/web_platform.h"
#include "engine/render/renderer.h"
#include "engine/storage/key_value_store.h"
#include "game/autoplay.h"
#include "game/game_setup.h"
#include "game/web/page_hooks.h"

int main() {
    game::RegisterGameTypes();
    auto platform = std::make_unique<engine::WebPlatform>();
    engine::WebPlatform& web = *platform;
    engine::EngineConfig config;
    config.assetsFolder = "/assets";
    config.store = web.CreateStore();
    config.platform = std::move(platform);
    // Past the last stage every attempt draws a layout: a new draw each visit.
    config.seed = std::random_device{}();
    // The engine lives as long as the page: the frame loop never comes back to this function.
    auto* host = new engine::Engine(std::move(config));
    web.ConnectInput(host->input());
    engine::Renderer::Of(*host).SetBackend(web.CreateRenderBackend());
    game::web::InstallPageHooks(*host);
    if (!game::LoadGameScene(*host)) return 1;
    game::Autoplay::Start(*host);
    web.RunFrameLoop([host](double seconds) {
        host->RunFrame(seconds);
        game::web::AfterFrame(*host);
    });
}
