// What the game in a window and in a page adds to the scene: the autoplay finger, which presses
// the loop's controls through the UI once they have been up a moment (and nothing under the
// input blocker), and the frame-rate check armed by the session's first run; and the screen
// rectangles of the shown controls that the page's test hook hands to browser tests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/rect_transform.h"
#include "game/autopilot.h"
#include "game/device/fps_check_arming.h"
#include "game/device/screen_optimizer.h"
#include "game/level/player_control.h"
#include "game/sim/scenario_ui.h"
#include "tests/game/screens_fixture.h"

namespace game::test {
namespace {

class AutopilotTest : public ScreensFixture {
protected:
    // A fresh record, or one with a fast ball that wins stage 1 with a straight run.
    void Start(bool fastBall = false) {
        EngineSetup setup;
        if (fastBall) setup.stored = {{"_data", R"({"upgradeSpeed":10})"}};
        StartEngine(setup);
        StartUp();
    }
    ScreenOptimizer& optimizer() { return *manager().optimizer->GetComponent<ScreenOptimizer>(); }
    PlayerControl* Ball() {
        LevelController* level = manager().LevelController.get();
        return level ? level->playerControl.get() : nullptr;
    }
    bool Running() { return Ball() && Ball()->state() == PlayerControl::State::Running; }
};

TEST_F(AutopilotTest, PressesPlayAndTheTutorialsStartOnceEachHasBeenUpAMoment) {
    Start();
    Autopilot& finger = Autopilot::Add(engine());
    // The menu has just come in: the finger waits for it to settle.
    const double menuAt = Realtime();
    ASSERT_TRUE(RunUntil([&] { return finger.presses() == 1; }, 120));
    EXPECT_GE(Realtime() - menuAt, Autopilot::kSettleSeconds);
    EXPECT_EQ(finger.lastPressed(), "MainMenu/Play");

    ASSERT_TRUE(RunUntil([&] { return Running(); }, 240));
    EXPECT_EQ(finger.presses(), 2);
    EXPECT_EQ(finger.lastPressed(), "Gameplay/Start");
    EXPECT_TRUE(manager().IsGameplay);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    // In play it presses nothing: the ball runs straight.
    RunFrames(120);
    EXPECT_EQ(finger.presses(), 2);
    EXPECT_EQ(engine().input().TouchCount(), 0);
}

TEST_F(AutopilotTest, AWonLevelIsContinuedAndTheNextOneStarted) {
    Start(true);
    Autopilot& finger = Autopilot::Add(engine());
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::WIN; }, 60 * 40));
    const int reward = manager().TempMoney;
    ASSERT_TRUE(RunUntil([&] { return finger.lastPressed() == "Win/Continue"; }, 120));
    ASSERT_TRUE(RunUntil([&] { return Running(); }, 60 * 10));
    EXPECT_EQ(manager().Money(), 100 + reward);
    EXPECT_EQ(manager().builtStage, 2);
    EXPECT_EQ(finger.lastPressed(), "MainMenu/Play");  // the tutorial only comes the first time
}

TEST_F(AutopilotTest, NothingIsPressedUnderTheInputBlocker) {
    Start();
    screens().RaycastTarget(true);
    Autopilot& finger = Autopilot::Add(engine());
    RunFrames(90);
    EXPECT_EQ(finger.presses(), 0);
    screens().RaycastTarget(false);
    EXPECT_TRUE(RunUntil([&] { return finger.presses() == 1; }, 90));
}

TEST_F(AutopilotTest, TheFrameRateCheckIsArmedByTheFirstRunOnly) {
    Start();
    FpsCheckArming& arming = FpsCheckArming::Add(engine());
    RunFrames(60);
    EXPECT_FALSE(arming.armed());
    EXPECT_FALSE(optimizer().firstCheck);

    Autopilot::Add(engine());
    ASSERT_TRUE(RunUntil([&] { return Running(); }, 240));
    RunFrames(1);
    EXPECT_TRUE(arming.armed());
    EXPECT_TRUE(optimizer().firstCheck);
    EXPECT_TRUE(optimizer().checkFPS);
    EXPECT_FALSE(arming.enabled());
}

TEST_F(AutopilotTest, ControlRectsAreWhereTheShownControlsWereLaidOut) {
    Start();
    const nlohmann::ordered_json rects = ControlRects(engine());
    const char* play = "MainMenu/Safe/Content/Play";
    ASSERT_TRUE(rects.contains(play)) << rects.dump();
    const engine::UiRect& laid = FindControl(engine(), "MainMenu/Play")
                                     ->object()
                                     .GetComponent<engine::RectTransform>()
                                     ->screenRect();
    const float expected[] = {laid.min.x, laid.min.y, laid.size().x, laid.size().y};
    ASSERT_EQ(rects[play].size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(rects[play][i].get<float>(), expected[i], 1e-3f) << i;
    EXPECT_GT(laid.size().x, 0.0f);
    // Only what is shown: the menu's controls, none of the hidden screens'.
    for (const auto& [path, rect] : rects.items()) {
        EXPECT_EQ(path.rfind("MainMenu/", 0), 0u) << path;
        EXPECT_EQ(rect.size(), 4u);
    }
    EXPECT_TRUE(rects.contains("MainMenu/Safe/Content/TopBar/Settings"));
}

}  // namespace
}  // namespace game::test
