// The desktop game's stand-in driver: start-up in order, a click starts the run as the main menu
// will, a finished level is followed by the next build and a new wait, the back key quits, and
// the self-clicking mode for checks.
#include "game/desktop_autoplay.h"

#include <gtest/gtest.h>

#include "game/core/const.h"
#include "game/level/audio_manager.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using Phase = DesktopAutoplay::Phase;

// Drives the game through the autoplay component alone: Start loads the scene and adds the driver,
// RunUntilPhase steps frames until the driver reports a phase, and Click feeds a touch through the
// engine's input. The tests then compare the driver's phase and run count with the game manager's
// and the ball's own state. Start has to come first, because RunUntilPhase reads the driver it
// stores.
class DesktopAutoplayTest : public GameFixture {
protected:
    DesktopAutoplay& Start(bool autoClick = false) {
        LoadScene();
        DesktopAutoplay& driver = AddDesktopAutoplay(engine(), autoClick);
        driver_ = &driver;
        return driver;
    }
    bool RunUntilPhase(Phase phase) {
        return RunUntil([&] { return driver_->phase() == phase; });
    }
    // The touch is held for two frames and released before a third, so the driver gets frames in
    // which to see both the press and the release.
    void Click() {
        engine().input().TouchBegan(0, 540, 900);
        RunFrames(2);
        engine().input().TouchEnded(0, 540, 900);
        RunFrames(1);
    }
    // Looked up afresh on each call because building a level replaces the ball; a pointer kept
    // across a build would refer to the old one.
    PlayerControl* ball() { return manager().LevelController->playerControl.get(); }

    // Null until Start runs, and replaced each time Start is called on a new engine.
    DesktopAutoplay* driver_ = nullptr;
};

TEST_F(DesktopAutoplayTest, StartsTheGameUpAndWaitsForAClickToRun) {
    DesktopAutoplay& driver = Start();
    ASSERT_TRUE(RunUntilPhase(Phase::WaitingForClick));
    EXPECT_EQ(AudioManager::Instance()->SFXClip.size(), size_t{Const::TOTAL_SFX});
    EXPECT_EQ(platform().TargetFrameRate(), 60);  // the game's own start-up ran
    EXPECT_EQ(manager().builtStage, 1);
    RunFrames(60);
    EXPECT_FALSE(manager().IsGameplay);  // nothing runs before the click
    EXPECT_EQ(ball()->state(), PlayerControl::State::Idle);

    Click();
    EXPECT_EQ(driver.phase(), Phase::Playing);
    EXPECT_TRUE(manager().IsGameplay);
    EXPECT_EQ(driver.runsStarted(), 1);
    EXPECT_EQ(manager().LevelController->playerFollow->animationState(), PlayerFollow::kRun);
    // The run animation is checked right after the click, while the ball's own state is given half
    // a second to change.
    RunFrames(30);
    EXPECT_EQ(ball()->state(), PlayerControl::State::Running);
}

TEST_F(DesktopAutoplayTest, AfterTheFinishFlowBuildsTheNextLevelAndWaitsAgain) {
    struct Case {
        bool win;
        int stageAfter;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.win ? "win" : "loss");
        // A fresh engine for each case, so the loss starts from stage 1 again and not from the
        // stage 2 that the win reached.
        StartEngine({});
        DesktopAutoplay& driver = Start();
        ASSERT_TRUE(RunUntilPhase(Phase::WaitingForClick));
        Click();
        manager().FinishGame(c.win);
        RunFrames(1);
        EXPECT_EQ(driver.phase(), Phase::Finishing);
        // One second is shorter than both waits before a result screen, 2.5 s after a win and 1.5
        // s after a loss.
        RunFrames(60);  // the finish flow is still running its delays
        EXPECT_EQ(driver.phase(), Phase::Finishing);
        ASSERT_TRUE(RunUntilPhase(Phase::WaitingForClick));
        EXPECT_EQ(manager().Level(), c.stageAfter);
        // Level is the recorded progress and builtStage is what stands in the scene; checking both
        // shows that the rebuild came after the level advance.
        EXPECT_EQ(manager().builtStage, c.stageAfter);
        EXPECT_FALSE(manager().IsGameplay);
        EXPECT_EQ(ball()->state(), PlayerControl::State::Idle);  // a new ball, waiting
        Click();
        EXPECT_EQ(driver.runsStarted(), 2);
    }
}

TEST_F(DesktopAutoplayTest, BackKeyWhileWaitingQuits) {
    DesktopAutoplay& driver = Start();
    ASSERT_TRUE(RunUntilPhase(Phase::WaitingForClick));
    engine().input().BackPressed();
    RunFrames(1);
    EXPECT_EQ(driver.phase(), Phase::Quit);
    EXPECT_TRUE(platform().QuitRequested());
    EXPECT_FALSE(manager().IsGameplay);
}

TEST_F(DesktopAutoplayTest, SelfClickingStartsEveryRunByItself) {
    DesktopAutoplay& driver = Start(true);
    ASSERT_TRUE(RunUntilPhase(Phase::Playing));
    EXPECT_TRUE(manager().IsGameplay);
    manager().FinishGame(true);
    // A second run needs the finish flow, the rebuild and another self-made click to have happened
    // in turn, with no touch sent by the test.
    ASSERT_TRUE(RunUntil([&] { return driver.runsStarted() == 2; }));
    EXPECT_EQ(manager().builtStage, 2);
}

}  // namespace
}  // namespace game::test
