// The game in a desktop window, for figures: the time from start to the first frame shown in the
// window, the frame time in play on level 1 in its shipped looks (window size, then half the
// render resolution as a resolution request gives it), and resident memory. Frames are not paced
// here, so the times are what a frame costs. Needs a display, e.g.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/default/bench/bench_desktop_frame [--window WxH]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/backends/desktop/desktop_loop.h"
#include "engine/backends/desktop/desktop_options.h"
#include "engine/backends/desktop/desktop_platform.h"
#include "engine/render/renderer.h"
#include "engine/storage/memory_backend.h"
#include "game/autopilot.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPlayFrames = 300;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// Runs `frames` frames; their work times in milliseconds, sorted.
std::vector<double> Frames(engine::Engine& engine, engine::DesktopPlatform& platform, int frames) {
    std::vector<double> ms;
    engine::LoopDef loop;
    loop.frames = frames;
    loop.afterFrame = [&](const engine::FrameTiming& timing) {
        ms.push_back(timing.workSeconds * 1000.0);
    };
    engine::RunDesktopLoop(engine, platform, loop);
    std::sort(ms.begin(), ms.end());
    return ms;
}

void Print(const char* what, const std::vector<double>& ms, const engine::Renderer& renderer) {
    if (ms.empty()) return;
    double total = 0.0;
    for (double value : ms)
        total += value;
    std::printf("%-34s %4dx%-4d  median %6.2f ms  p95 %6.2f ms  mean %6.2f ms  (%zu frames)\n",
                what, renderer.renderWidth(), renderer.renderHeight(), ms[ms.size() / 2],
                ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], total / ms.size(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    const Clock::time_point began = Clock::now();
    engine::DesktopArgs args;
    std::vector<std::string> rest;
    std::string error;
    if (!engine::ParseDesktopArgs(std::vector<std::string>(argv + 1, argv + argc), &args, &rest,
                                  &error) ||
        !rest.empty()) {
        std::fprintf(stderr, "bench_desktop_frame [--window WxH]: %s\n", error.c_str());
        return 2;
    }
    engine::SetConsoleLogEnabled(false);
    args.window.vsync = false;
    std::unique_ptr<engine::DesktopPlatform> owned =
        engine::DesktopPlatform::Create(args.window, &error);
    if (!owned) {
        std::fprintf(stderr, "bench_desktop_frame: %s\n", error.c_str());
        return 1;
    }
    engine::DesktopPlatform& desktop = *owned;
    game::RegisterGameTypes();
    engine::EngineConfig config;
    config.assetsFolder = ROLLKICK_ASSETS;
    config.platform = std::move(owned);
    config.store =
        std::make_unique<engine::KeyValueStore>(std::make_unique<engine::MemoryBackend>());
    engine::Engine engine(std::move(config));
    if (!game::LoadGameScene(engine) || !desktop.Attach(engine, &error)) return 1;
    game::Autopilot& finger = game::Autopilot::Add(engine);

    Frames(engine, desktop, 1);
    const double firstFrameMs =
        std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    // Through the start-up and the main menu, as a player would, into the run.
    game::GameManager* manager = game::GameManager::Instance();
    while (!(manager && manager->IsGameplay) && engine.clock().realtime() < 60.0) {
        Frames(engine, desktop, 1);
        manager = game::GameManager::Instance();
    }
    // The level stays as it is from here on, even once it ends: nothing presses continue.
    engine.scene().Destroy(finger.object());
    if (!manager || !manager->IsGameplay || !manager->environment.get()) return 1;
    desktop.SetTargetFrameRate(0);  // the cost of a frame, not the paced rate

    engine::Renderer& renderer = engine::Renderer::Of(engine);
    std::printf("renderer: %s\n", renderer.backend().name().c_str());
    std::printf("start to first frame in the window: %.1f ms\n", firstFrameMs);
    Print("play frame, whole window:", Frames(engine, desktop, kPlayFrames), renderer);
    desktop.RequestResolution(desktop.ScreenWidth() / 2, desktop.ScreenHeight() / 2);
    Print("play frame, half render resolution:", Frames(engine, desktop, kPlayFrames), renderer);
    std::printf("draw calls %d, triangles %lld; resident memory in play: %.1f MB\n",
                renderer.lastFrame().drawCalls,
                static_cast<long long>(renderer.lastFrame().triangles), ResidentMegabytes());
    return 0;
}
