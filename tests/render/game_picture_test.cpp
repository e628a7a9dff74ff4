// The game's own screens on GL: a resolution step draws the 3D picture smaller while the main
// menu's UI stays at the window's pixels, and a won level's result screen shows none of the
// world's text (the finish walls' labels) behind its panels, which come back for the next run;
// the start-up's loading screen hides the world, which is not drawn under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/world_text.h"
#include "engine/storage/key_value_store.h"
#include "engine/storage/memory_backend.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shape_reference.h"
#include "engine/ui/ui_system.h"
#include "game/device/screen_optimizer.h"
#include "game/flow/game_manager.h"
#include "game/game_setup.h"
#include "game/level/level_controller.h"
#include "game/level/player_follow.h"
#include "game/sim/game_properties.h"
#include "game/sim/scenario_ui.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class GamePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Start();
        if (IsSkipped()) return;
        RunSeconds(2.5);  // the start-up, to the main menu
        ASSERT_EQ(State(), "MENU");
    }
    // The game's first frame on GL (skipped where there is none).
    void Start() {
        std::string why;
        gl_ = MakeGl(&why);
        if (!gl_) GTEST_SKIP() << "no headless GL here: " << why;
        game::ScenarioOptions options;
        options.assetsFolder = ROLLKICK_ASSETS_DIR;
        options.width = 270;
        options.height = 480;
        host_ = game::StartHeadlessGame(options, std::make_unique<engine::KeyValueStore>(
                                                     std::make_unique<engine::MemoryBackend>()));
    }

    void RunSeconds(double seconds) {
        for (double at = 0; at < seconds; at += kFrame)
            host_->RunFrame(kFrame);
    }
    std::string State() { return game::UiJson(*host_)["state"].get<std::string>(); }
    void Set(const char* name, const char* value) {
        const game::GameProperty* property = game::FindGameProperty(name);
        ASSERT_NE(property, nullptr) << name;
        ASSERT_TRUE(property->set(*game::GameManager::Instance(), value)) << name;
    }
    // A finger's press and release on the control's centre.
    void Tap(const char* path) {
        engine::Selectable* control = game::FindControl(*host_, path);
        ASSERT_NE(control, nullptr) << path;
        const auto* rect = control->object().GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const glm::vec2 at = rect->screenRect().centre();
        host_->input().TouchBegan(0, at.x, at.y);
        host_->RunFrame(kFrame);
        host_->input().TouchEnded(0, at.x, at.y);
        host_->RunFrame(kFrame);
    }
    engine::Image Picture(engine::FrameStats* stats = nullptr) {
        engine::Image picture;
        EXPECT_TRUE(renderer().Capture(*gl_, &picture, stats));
        return picture;
    }
    engine::Renderer& renderer() { return engine::Renderer::Of(*host_); }
    engine::NullPlatform& platform() {
        return static_cast<engine::NullPlatform&>(host_->platform());
    }

    LogCapture quiet;
    std::unique_ptr<engine::RenderBackend> gl_;
    std::unique_ptr<engine::Engine> host_;
};

int DifferentPixels(const engine::Image& a, const engine::Image& b) {
    int different = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            different += a.Pixel(x, y) != b.Pixel(x, y);
    return different;
}

// As in a window or a page: the step lowers the render scale, not the screen.
TEST_F(GamePictureTest, AResolutionStepLeavesTheUiAtWindowPixels) {
    platform().ScaleRenderingOf(&renderer());
    const engine::Image full = Picture();
    auto* optimizer = host_->scene().FindObjectOfType<game::ScreenOptimizer>();
    ASSERT_NE(optimizer, nullptr);
    optimizer->ChangeResolution50();
    EXPECT_FLOAT_EQ(renderer().renderScale(), 0.5f);
    EXPECT_EQ(platform().ScreenWidth(), 270);
    engine::FrameStats stats;
    engine::Image half;
    ASSERT_TRUE(renderer().Capture(*gl_, &half, &stats));
    EXPECT_EQ(stats.width, 135);
    ASSERT_EQ(half.width, full.width);
    ASSERT_EQ(half.height, full.height);
    // Where the menu is opaque the pictures agree exactly, text edges included; the world
    // between its controls is drawn coarser.
    const engine::UiDrawList& ui = engine::UiSystem::Of(*host_).drawList();
    int underUi = 0, world = 0, worldChanged = 0;
    for (int y = 0; y < full.height; ++y) {
        for (int x = 0; x < full.width; ++x) {
            const float alpha = engine::ui_shader::ReferencePixel(ui, {x + 0.5f, y + 0.5f}).a;
            if (alpha >= 0.999f) {
                ++underUi;
                EXPECT_EQ(full.Pixel(x, y), half.Pixel(x, y)) << x << ", " << y;
            } else if (alpha == 0.0f) {
                ++world;
                worldChanged += full.Pixel(x, y) != half.Pixel(x, y);
            }
        }
    }
    EXPECT_GT(underUi, 2000);
    EXPECT_GT(worldChanged, world / 20);
}

TEST_F(GamePictureTest, TheWinScreenHidesTheWorldsTextUntilTheNextRun) {
    // A fast, heavy ball: the straight run reaches the walls and wins.
    Set("UpgradeSpeed", "10");
    Set("UpgradeWeight", "6");
    Set("Tutorial", "false");
    game::GameManager& manager = *game::GameManager::Instance();
    manager.IsGameplay = true;
    manager.LevelController->playerFollow->StartRun();
    for (int i = 0; i < 60 * 60 && State() != "WIN"; ++i)
        host_->RunFrame(kFrame);
    ASSERT_EQ(State(), "WIN");
    RunSeconds(2.0);  // the screen has come in
    ASSERT_TRUE(renderer().worldTextCovered());

    const engine::Image shown = Picture();
    std::vector<engine::WorldText*> texts = host_->scene().FindObjectsOfType<engine::WorldText>();
    ASSERT_FALSE(texts.empty());
    for (engine::WorldText* text : texts)
        text->SetEnabled(false);
    const engine::Image withoutText = Picture();
    EXPECT_EQ(DifferentPixels(shown, withoutText), 0);
    // The labels are in view: uncovered, they would show.
    for (engine::WorldText* text : texts)
        text->SetEnabled(true);
    renderer().RemoveWorldTextCover();
    EXPECT_GT(DifferentPixels(Picture(), withoutText), 200);
    renderer().AddWorldTextCover();

    // Continue: the next level's labels are drawn again.
    Tap("Win/Continue");
    for (int i = 0; i < 60 * 10 && State() != "MENU"; ++i)
        host_->RunFrame(kFrame);
    EXPECT_EQ(State(), "MENU");
    EXPECT_FALSE(renderer().worldTextCovered());
}

class StartUpPictureTest : public GamePictureTest {
protected:
    void SetUp() override { Start(); }
    bool LoadingShown() {
        const nlohmann::json screens = game::UiJson(*host_)["screens"];
        return std::find(screens.begin(), screens.end(), "Loading") != screens.end();
    }
};

// The start-up's loading screen hides the whole world: while it is up the world is not drawn
// (the picture is the same as with the world drawn under it), and once it fades for the main
// menu the world is drawn again.
TEST_F(StartUpPictureTest, TheLoadingScreenHidesTheWorldUntilItFades) {
    game::GameManager* manager = nullptr;
    for (int i = 0; i < 60 * 2 && !(manager && manager->LevelReady()); ++i) {
        host_->RunFrame(kFrame);
        manager = game::GameManager::Instance();
    }
    ASSERT_TRUE(manager && manager->LevelReady());
    ASSERT_TRUE(LoadingShown());
    ASSERT_TRUE(renderer().worldCovered());
    engine::FrameStats covered, uncovered;
    const engine::Image shown = Picture(&covered);
    renderer().RemoveWorldCover();
    const engine::Image withWorld = Picture(&uncovered);
    renderer().AddWorldCover();
    EXPECT_EQ(DifferentPixels(shown, withWorld), 0);
    EXPECT_LT(covered.drawCalls, uncovered.drawCalls) << "the stage is drawn uncovered";

    RunSeconds(2.5);
    EXPECT_EQ(State(), "MENU");
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(renderer().worldCovered());
}

}  // namespace
}  // namespace render_test
