// An engine for game tests: a 1080x1920 null platform, an in-memory store the test can look
// into, the game's types registered and (on request) the game scene placed; frames of 1/60 s.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/backends/null/null_platform.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_backend.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/ui/ui_manager.h"
#include "tests/support/log_capture.h"

namespace game::test {

using test_support::LogCapture;

// The default record exactly as it is stored.
constexpr const char* kDefaultRecord =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,"totalSkin":0,)"
    R"("treasureSkin":0,"level":1,"winLevel":0,"money":100,"upgradeSpeed":1,"upgradeSize":1,)"
    R"("upgradeWeight":1})";

inline const std::filesystem::path kAssets = ROLLKICK_ASSETS_DIR;
inline const std::filesystem::path kTestData =
    std::filesystem::path(ROLLKICK_TEST_DATA_DIR) / "game";
inline constexpr double kFrame = 1.0 / 60.0;

struct EngineSetup {
    std::filesystem::path assets = kAssets;
    std::map<std::string, engine::StoreValue> stored;  // what the store holds at start
    uint64_t seed = 1;
    int width = 1080;
    int height = 1920;
    // Makes the store's backend from what it holds at start; none: a plain MemoryBackend.
    std::function<std::unique_ptr<engine::MemoryBackend>(std::map<std::string, engine::StoreValue>)>
        backend = {};
};

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { StartEngine({}); }

    // Replaces the engine (and everything in it) by a fresh one.
    void StartEngine(EngineSetup setup) {
        engine_.reset();
        RegisterGameTypes();
        auto backend = setup.backend
                           ? setup.backend(std::move(setup.stored))
                           : std::make_unique<engine::MemoryBackend>(std::move(setup.stored));
        backend_ = backend.get();
        auto platform = std::make_unique<engine::NullPlatform>(setup.width, setup.height);
        platform_ = platform.get();
        engine::EngineConfig config;
        config.assetsFolder = setup.assets;
        config.platform = std::move(platform);
        config.store = std::make_unique<engine::KeyValueStore>(std::move(backend));
        config.seed = setup.seed;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
    }

    // Places the game scene; the test fails when it is missing.
    void LoadScene() { ASSERT_NE(LoadGameScene(*engine_), nullptr); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine_->RunFrame(kFrame);
    }
    // Runs frames until the condition holds (at most maxFrames); true when it did.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            engine_->RunFrame(kFrame);
        }
        return condition();
    }

    // Start-up as the screen controller runs it, then frames until the level is built: the
    // game's whole start-up in a scene with screens (it builds the first level on its way), the
    // game flow controller's part of it in a scene without.
    void Boot() {
        LoadScene();
        UIManager* screens = scene().FindObjectOfType<UIManager>();
        if (screens && screens->canvas) {
            ASSERT_TRUE(RunUntil([&] { return screens->startupDone(); }));
            return;
        }
        BuildFirstLevel();
    }
    // The game flow controller's part of the start-up alone (the saved record, the first level),
    // run at once; in a scene with screens the screen controller's start-up goes on meanwhile
    // (it loads the screens and the sound effects).
    void BuildFirstLevel() {
        GameManager& gm = manager();
        gm.StartRoutine(gm.Preload());
        RunUntilBuilt();
    }
    // Frames until the level build under way has finished its last step.
    void RunUntilBuilt() {
        const uint64_t from = engine_->clock().physicsStepCount();
        ASSERT_TRUE(RunUntil([&] { return engine_->clock().physicsStepCount() >= from + 4; }));
    }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::KeyValueStore& store() { return engine_->store(); }
    engine::MemoryBackend& backend() { return *backend_; }
    engine::NullPlatform& platform() { return *platform_; }
    uint64_t steps() const { return engine_->clock().physicsStepCount(); }
    GameManager& manager() { return *GameManager::Instance(); }

    LogCapture log;

private:
    std::unique_ptr<engine::Engine> engine_;
    engine::MemoryBackend* backend_ = nullptr;
    engine::NullPlatform* platform_ = nullptr;
};

}  // namespace game::test
