// Random object templates: JSON text parsed and checked by Template::FromJson against the game's
// registered component types, with the asset paths they name loaded from the shipped assets.
// A template that loads is then placed in a running headless game for two frames and destroyed,
// so the game's components meet whatever values a template may give them. Stops on a crash, and
// on a template accepted with no objects or refused without a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/template.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_backend.h"
#include "game/game_setup.h"

namespace {

// The largest shipped template (a stage) is about 40 KB.
constexpr size_t kMaxInputBytes = 64 * 1024;
constexpr double kFrameTime = 1.0 / 60;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "template_fuzz: %s\n", what);
    std::abort();
}

// The game, started once and run to its main menu (about 1.8 s of game time).
engine::Engine& Game() {
    static const std::unique_ptr<engine::Engine> game = [] {
        game::ScenarioOptions options;
        options.assetsFolder = ROLLKICK_ASSETS_DIR;
        auto started = game::StartHeadlessGame(
            options,
            std::make_unique<engine::KeyValueStore>(std::make_unique<engine::MemoryBackend>()));
        for (int frame = 0; frame < 150; ++frame)
            started->RunFrame(kFrameTime);
        return started;
    }();
    return *game;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetConsoleLogEnabled(false);
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return -1;
    const nlohmann::json json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    engine::Engine& game = Game();
    std::string error;
    const std::shared_ptr<engine::Template> loaded =
        engine::Template::FromJson(json, game.resources(), &error);
    // Assets the input named stay cached otherwise, and later inputs would find them loaded.
    game.resources().ClearCache();
    if (!loaded) {
        if (error.empty()) Fail("a template was refused without a reason");
        return 0;
    }
    if (loaded->objectCount() == 0) Fail("a template with no objects was accepted");
    engine::Object* copy = loaded->Instantiate(game.scene());
    game.RunFrame(kFrameTime);
    game.RunFrame(kFrameTime);
    if (copy) game.scene().Destroy(*copy);
    game.RunFrame(kFrameTime);
    return 0;
}
