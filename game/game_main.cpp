#include "game/game_main.h"

#include <ostream>

#include "engine/app/engine.h"
#include "engine/storage/file_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kMaxStartFrames = 600;  // the start-up reaches the main menu well within this
}  // namespace

int RunHeadlessGame(const ScenarioOptions& options, std::ostream& out) {
    const std::filesystem::path folder = options.storeFolder.value_or(engine::DefaultStoreFolder());
    std::unique_ptr<engine::Engine> host = StartHeadlessGame(
        options, std::make_unique<engine::KeyValueStore>(
                     std::make_unique<engine::FileBackend>(folder / engine::kStoreFileName)));
    if (!host->scene().FindObjectOfType<GameManager>()) return 1;  // the scene is missing (logged)
    GameManager* manager = GameManager::Instance();
    // The screen controller runs the start-up by itself, from the first frame to the menu.
    const UIManager* screens = UIManager::Instance();
    for (int i = 0; i < kMaxStartFrames && screens && !screens->startupDone(); ++i)
        host->RunFrame(kFrameTime);
    out << "Rollkick started headless (no window yet: the renderer is still to come).\n"
        << "  save: " << (folder / engine::kStoreFileName).string() << '\n'
        << "  level " << manager->Level() << ", stage " << manager->builtStage.value_or(0)
        << ", money " << manager->Money() << ", field of view " << manager->baseFov << " degrees\n";
    return 0;
}

}  // namespace game
