// The interim driver on the game's own content: start-up, a tap that starts the run, the next
// level built after the finish flow of a win or a loss, and the pause while the app is hidden.
#include <gtest/gtest.h>

#include "game/autoplay.h"
#include "game/level/audio_manager.h"
#include "game/level/player_control.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class AutoplayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadScene();
        driver_ = &Autoplay::Start(engine());
        ASSERT_TRUE(RunUntil([&] { return driver_->phase() == Autoplay::Phase::WaitingForTap; }));
    }

    PlayerControl* Ball() {
        LevelController* level = manager().LevelController.get();
        return level ? level->playerControl.get() : nullptr;
    }
    void Tap() {
        engine().input().TouchBegan(0, 540, 960);
        RunFrames(1);
        engine().input().TouchEnded(0, 540, 960);
        RunFrames(1);
    }
    // Ends the level now as the ball would, then runs until the next one waits for a tap.
    void FinishAndWait(bool win) {
        manager().FinishGame(win);
        ASSERT_EQ(driver_->phase(), Autoplay::Phase::Playing);
        ASSERT_TRUE(
            RunUntil([&] { return driver_->phase() == Autoplay::Phase::WaitingForTap; }, 600));
    }

    Autoplay* driver_ = nullptr;
};

TEST_F(AutoplayTest, StartUpLoadsTheSoundsAndBuildsTheSavedLevel) {
    EXPECT_EQ(AudioManager::Instance()->SFXClip.size(), 11u);
    EXPECT_EQ(manager().builtStage, 1);
    ASSERT_NE(Ball(), nullptr);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Idle);
    RunFrames(30);  // nothing starts by itself
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Idle);
    EXPECT_FALSE(manager().IsGameplay);
}

TEST_F(AutoplayTest, ATapStartsTheRun) {
    Tap();
    EXPECT_EQ(driver_->phase(), Autoplay::Phase::Playing);
    EXPECT_TRUE(manager().IsGameplay);
    RunFrames(30);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Running);
    EXPECT_GT(Ball()->transform().position().z, 0.5f);
}

TEST_F(AutoplayTest, AWinBuildsTheNextStageAndALossTheSameOneAgain) {
    Tap();
    RunFrames(10);
    FinishAndWait(true);
    EXPECT_EQ(manager().Level(), 2);
    EXPECT_EQ(manager().builtStage, 2);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Idle);
    EXPECT_FALSE(manager().IsGameplay);

    Tap();
    RunFrames(10);
    FinishAndWait(false);
    EXPECT_EQ(manager().Level(), 2);
    EXPECT_EQ(manager().builtStage, 2);
    Tap();
    EXPECT_EQ(driver_->phase(), Autoplay::Phase::Playing);
}

TEST_F(AutoplayTest, HidingPausesTheGameAndShowingResumesIt) {
    Tap();
    platform().SimulateHidden(true);
    EXPECT_EQ(engine().clock().timeScale(), 0.0f);
    const float z = Ball()->transform().position().z;
    RunFrames(30);
    EXPECT_EQ(Ball()->transform().position().z, z);
    platform().SimulateHidden(false);
    EXPECT_EQ(engine().clock().timeScale(), 1.0f);
    RunFrames(30);
    EXPECT_GT(Ball()->transform().position().z, z);
}

}  // namespace
}  // namespace game::test
