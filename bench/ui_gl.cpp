// The UI on screen: the game's main menu and its skin shop drawn over the level at phone
// resolution with GL on headless EGL (Mesa's software GL here) and counted by the null backend,
// and the start-up from nothing to the main menu (frames of the deterministic clock, and wall
// time) with the null backend. Figures only; nothing here passes or fails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/backends/gl/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/storage/memory_backend.h"
#include "engine/ui/ui_system.h"
#include "game/game_setup.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<engine::Engine> StartGame() {
    engine::SetConsoleLogEnabled(false);
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_ASSETS;
    auto host = game::StartHeadlessGame(options, std::make_unique<engine::KeyValueStore>(
                                                     std::make_unique<engine::MemoryBackend>()));
    engine::Renderer::Of(*host);  // frames are drawn (counted by the null backend until set)
    return host;
}

// Frames until the main menu is up; the number of frames.
int RunToMenu(engine::Engine& host) {
    const game::UIManager* screens = game::UIManager::Instance();
    int frames = 0;
    while (screens && !screens->startupDone() && frames < 1000) {
        host.RunFrame(kFrame);
        ++frames;
    }
    return frames;
}

void Report(benchmark::State& state, engine::Engine& host) {
    const engine::FrameStats& frame = engine::Renderer::Of(host).lastFrame();
    state.counters["uiDrawCalls"] = frame.uiDrawCalls;
    state.counters["drawCalls"] = frame.drawCalls;
    state.counters["uiQuads"] =
        static_cast<double>(engine::UiSystem::Of(host).drawList().quadCount());
}

// Brings the game to the screen a benchmark measures.
using OpenScreen = void (*)(engine::Engine& host);

// The main menu, as the start-up leaves it.
void OpenMenu(engine::Engine& host) {
    RunToMenu(host);
}

// The skin shop over the menu: six cells of layered skin pictures, and the turning preview
// drawn in the scene behind the shop's window.
void OpenShop(engine::Engine& host) {
    RunToMenu(host);
    if (game::UIManager* screens = game::UIManager::Instance())
        screens->UIState(game::UISTATE::SHOP, 0.0f);
    for (int i = 0; i < 30; ++i)
        host.RunFrame(kFrame);
}

// A frame on the opened screen, counted without GL: the game's frame with the UI's layout and
// draw list.
void FrameCounted(benchmark::State& state, OpenScreen open) {
    auto host = StartGame();
    open(*host);
    for (auto _ : state)
        host->RunFrame(kFrame);
    Report(state, *host);
}

// The same frame drawn with GL and finished (the software rasteriser's time included).
void FrameDrawnWithGl(benchmark::State& state, OpenScreen open) {
    auto host = StartGame();
    std::unique_ptr<engine::RenderBackend> gl = engine::CreateHeadlessGlBackend();
    if (!gl->CanReadPixels()) {
        state.SkipWithError("no headless GL");
        return;
    }
    engine::RenderBackend& backend = *gl;
    engine::Renderer::Of(*host).SetBackend(std::move(gl));
    open(*host);
    backend.Finish();
    for (auto _ : state) {
        host->RunFrame(kFrame);
        backend.Finish();
    }
    Report(state, *host);
}

void BM_MenuFrameCounted(benchmark::State& state) {
    FrameCounted(state, OpenMenu);
}
BENCHMARK(BM_MenuFrameCounted)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameDrawnWithGl(benchmark::State& state) {
    FrameDrawnWithGl(state, OpenMenu);
}
BENCHMARK(BM_MenuFrameDrawnWithGl)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ShopFrameCounted(benchmark::State& state) {
    FrameCounted(state, OpenShop);
}
BENCHMARK(BM_ShopFrameCounted)->Unit(benchmark::kMicrosecond);

void BM_ShopFrameDrawnWithGl(benchmark::State& state) {
    FrameDrawnWithGl(state, OpenShop);
}
BENCHMARK(BM_ShopFrameDrawnWithGl)->Unit(benchmark::kMillisecond)->Iterations(60);

// From nothing to the main menu: the scene, every screen, the sounds and the first level.
void BM_StartUpToMenu(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto host = StartGame();
        frames = RunToMenu(*host);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
    state.counters["frames"] = frames;
    state.counters["gameSeconds"] = frames * kFrame;
}
BENCHMARK(BM_StartUpToMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
