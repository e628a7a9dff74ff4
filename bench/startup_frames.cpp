// The start-up to the main menu at several frame rates, headless on the deterministic clock:
// frames and seconds of game time from the first frame until the main menu is up and takes
// taps, the wall-clock time the frames took, and the longest of them (the hitch a phone would
// show while loading).
// `startup_frames [FPS...]` (default 10 30 60).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/backends/null/null_platform.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_backend.h"
#include "game/game_setup.h"
#include "game/ui/ui_manager.h"

namespace {

struct MenuReached {
    long frames = -1;
    double seconds = -1.0;
    double wallMs = 0.0;
    double longestMs = 0.0;
};

// Whether the main menu is up with no input blocker over it.
bool MenuUp() {
    const game::UIManager* screens = game::UIManager::Instance();
    const engine::Object* menu = screens ? screens->mainMenu.get() : nullptr;
    return menu && menu->activeSelf() && !screens->blocking();
}

// A fresh engine on a new record, run a frame at a time for at most 10 s of game time.
MenuReached Measure(int fps) {
    engine::EngineConfig config;
    config.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
    config.platform = std::make_unique<engine::NullPlatform>(1080, 1920);
    config.store =
        std::make_unique<engine::KeyValueStore>(std::make_unique<engine::MemoryBackend>());
    config.seed = 1;
    engine::Engine host(std::move(config));
    MenuReached reached;
    if (!game::LoadGameScene(host)) return reached;
    for (long frame = 1; frame <= 10L * fps; ++frame) {
        const auto began = std::chrono::steady_clock::now();
        host.RunFrame(1.0 / fps);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count();
        reached.wallMs += ms;
        reached.longestMs = std::max(reached.longestMs, ms);
        if (MenuUp()) {
            reached.frames = frame;
            reached.seconds = host.clock().time();
            break;
        }
    }
    return reached;
}

}  // namespace

int main(int argc, char** argv) {
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    game::RegisterGameTypes();
    std::vector<int> rates;
    for (int i = 1; i < argc; ++i)
        rates.push_back(std::atoi(argv[i]));
    if (rates.empty()) rates = {10, 30, 60};
    for (int fps : rates) {
        if (fps <= 0) {
            std::fprintf(stderr, "startup_frames: a frame rate is a positive number\n");
            return 2;
        }
        const MenuReached reached = Measure(fps);
        if (reached.frames < 0) {
            std::printf("%3d fps: no main menu in 10 s of game time\n", fps);
            continue;
        }
        std::printf(
            "%3d fps: main menu after %ld frames, %.2f s of game time (frames took %.0f ms of "
            "wall-clock time, the longest %.1f ms)\n",
            fps, reached.frames, reached.seconds, reached.wallMs, reached.longestMs);
    }
    return 0;
}
