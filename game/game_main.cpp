#include "game/game_main.h"

#include <ostream>

#include "engine/app/engine.h"
#include "engine/storage/file_backend.h"
#include "game/core/game_manager.h"
#include "game/game_setup.h"

namespace game {

namespace {
constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kStartFrames = 120;  // enough for start-up and the first level build
}  // namespace

int RunHeadlessGame(const ScenarioOptions& options, std::ostream& out) {
    const std::filesystem::path folder = options.storeFolder.value_or(engine::DefaultStoreFolder());
    std::unique_ptr<engine::Engine> host = StartHeadlessGame(
        options, std::make_unique<engine::KeyValueStore>(
                     std::make_unique<engine::FileBackend>(folder / engine::kStoreFileName)));
    if (!host->scene().FindObjectOfType<GameManager>()) return 1;  // the scene is missing (logged)
    GameManager* manager = GameManager::Instance();
    manager->StartRoutine(manager->Preload());
    for (int i = 0; i < kStartFrames; ++i)
        host->RunFrame(kFrameTime);
    out << "Rollkick started headless (no window yet: the renderer is still to come).\n"
        << "  save: " << (folder / engine::kStoreFileName).string() << '\n'
        << "  level " << manager->Level() << ", stage " << manager->builtStage.value_or(0)
        << ", money " << manager->Money() << ", field of view " << manager->baseFov << " degrees\n";
    return 0;
}

}  // namespace game
