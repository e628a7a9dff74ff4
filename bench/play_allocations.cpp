// Heap allocations in steady frames of play: the game started up to its main menu, the run of
// level 1 started as the menu's play button does and the ball left to roll straight on, then
// frames counted with the counting operator new (counted_heap.cpp).
// `play_allocations [FRAMES [ASSETS]]` (default 300 frames) prints the allocations per frame and
// their bytes, and how many of the counted frames allocated at all.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/counted_heap.h"
#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/storage/memory_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/level/level_controller.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames until the level's ball has started in a stage built for play, as the bot waits.
bool ReachPlay(engine::Engine& host, game::GameManager& manager) {
    const game::UIManager* screens = game::UIManager::Instance();
    for (int i = 0; i < 1200; ++i) {
        host.RunFrame(kFrame);
        game::LevelController* root = manager.LevelController.get();
        game::PlayerControl* ball = root ? root->playerControl.get() : nullptr;
        if (screens && screens->startupDone() && ball && ball->started()) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 300;
    engine::SetConsoleLogEnabled(false);
    game::ScenarioOptions options;
    options.assetsFolder = argc >= 3 ? argv[2] : ROLLKICK_DEFAULT_ASSETS;
    auto host = game::StartHeadlessGame(options, std::make_unique<engine::KeyValueStore>(
                                                     std::make_unique<engine::MemoryBackend>()));
    game::GameManager* manager = game::GameManager::Instance();
    if (!host || !manager || !ReachPlay(*host, *manager)) {
        std::fputs("the game did not reach play\n", stderr);
        return 2;
    }
    manager->IsGameplay = true;
    if (game::PlayerFollow* kicker = manager->LevelController->playerFollow.get())
        kicker->StartRun();
    if (game::UIManager* screens = game::UIManager::Instance())
        screens->UIState(game::UISTATE::INGAME, 0.0f);
    // Warm up: the in-level display coming in, buffers reaching their working sizes.
    for (int i = 0; i < 120; ++i)
        host->RunFrame(kFrame);

    int framesThatAllocated = 0;
    const long long allocationsBefore = bench::HeapAllocations();
    const long long bytesBefore = bench::HeapBytes();
    for (int i = 0; i < frames; ++i) {
        const long long before = bench::HeapAllocations();
        host->RunFrame(kFrame);
        if (bench::HeapAllocations() != before) ++framesThatAllocated;
    }
    const double perFrame = double(bench::HeapAllocations() - allocationsBefore) / frames;
    const double bytesPerFrame = double(bench::HeapBytes() - bytesBefore) / frames;
    std::printf("%d frames of play: %.2f allocations per frame (%.0f bytes), %d frames allocated\n",
                frames, perFrame, bytesPerFrame, framesThatAllocated);
    return 0;
}
