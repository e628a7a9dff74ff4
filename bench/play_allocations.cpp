// Heap allocations in steady frames of play: the game started up to its main menu, the run of
// level 1 started as the menu's play button does and the ball left to roll straight on, then
// frames counted with this binary's own operator new.
// `play_allocations [FRAMES [ASSETS]]` (default 300 frames) prints the allocations per frame and
// their bytes, and how many of the counted frames allocated at all.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/storage/memory_backend.h"
#include "game/core/game_manager.h"
#include "game/core/level_controller.h"
#include "game/game_setup.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/ui/ui_manager.h"

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<long long> g_bytes{0};

void* Allocate(std::size_t size, std::size_t alignment) {
    ++g_allocations;
    g_bytes += static_cast<long long>(size);
    if (size == 0) size = 1;
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        memory = std::malloc(size);
    } else {
        size = (size + alignment - 1) / alignment * alignment;  // aligned_alloc wants a multiple
        memory = std::aligned_alloc(alignment, size);
    }
    if (!memory) throw std::bad_alloc();
    return memory;
}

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

void* operator new(std::size_t size) {
    return Allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}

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
    const long long allocationsBefore = g_allocations;
    const long long bytesBefore = g_bytes;
    for (int i = 0; i < frames; ++i) {
        const long long before = g_allocations;
        host->RunFrame(kFrame);
        if (g_allocations != before) ++framesThatAllocated;
    }
    const double perFrame = double(g_allocations - allocationsBefore) / frames;
    const double bytesPerFrame = double(g_bytes - bytesBefore) / frames;
    std::printf("%d frames of play: %.2f allocations per frame (%.0f bytes), %d frames allocated\n",
                frames, perFrame, bytesPerFrame, framesThatAllocated);
    return 0;
}
