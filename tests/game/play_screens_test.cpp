// The in-level display and the leave dialog in the game's scene: the tutorial panel on the very
// first play (the ball waits for its button), the level number, the bar following the ball only
// while the level is played, the level's coins counting up as props stick, home abandoning the
// level without a reward; the leave dialog's animations, its cancel (also the back key) and its
// confirm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/ui/coin_ticker.h"
#include "tests/game/screens_fixture.h"

namespace game::test {
namespace {

class PlayScreensTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartUp();
    }
    UIGameplay& display() { return *screens().uiGameplay.get(); }
    PlayerControl::State Ball() { return manager().LevelController->playerControl->state(); }
    bool Shown(const engine::ObjectRef& object) { return object && object->activeInHierarchy(); }
    // The play button's way into a level.
    void Play() {
        Tap("MainMenu/Play");
        RunFrames(1);
        ASSERT_EQ(screens().currState, UISTATE::INGAME);
    }
    size_t Buzzes() { return platform().Vibrations().size(); }
    CoinTicker& Counter() { return *screens().gameplay->GetComponentInChildren<CoinTicker>(); }
    const std::string& CounterText() { return Counter().value->text; }
    float CounterScale() { return Counter().object().transform().localScale().x; }
};

TEST_F(PlayScreensTest, TheFirstPlayShowsTheTutorialAndTheBallWaitsForItsButton) {
    ASSERT_TRUE(manager().Tutorial());
    Play();
    EXPECT_TRUE(Shown(display().tutorial));
    EXPECT_FALSE(Shown(display().ingame));
    RunFrames(60);
    EXPECT_EQ(Ball(), PlayerControl::State::Idle);
    EXPECT_FALSE(manager().IsGameplay);

    const size_t buzzes = Buzzes();
    Tap("Gameplay/Start");
    EXPECT_EQ(Buzzes(), buzzes + 1);
    EXPECT_TRUE(manager().IsGameplay);
    EXPECT_FALSE(manager().Tutorial());
    EXPECT_NE(store().GetString("_data").find("\"tutorial\":false"), std::string::npos);
    EXPECT_FALSE(Shown(display().tutorial));
    EXPECT_TRUE(Shown(display().ingame));
    RunFrames(2);
    EXPECT_EQ(Ball(), PlayerControl::State::Running);
}

TEST_F(PlayScreensTest, EnteringPlayShowsThePanelOrTheBarByTheFlagAndTheLevelNumber) {
    struct Case {
        bool tutorial;
        int level;
    };
    for (const Case c : {Case{true, 1}, Case{false, 7}, Case{false, 123}, Case{true, 2}}) {
        SCOPED_TRACE(std::to_string(c.level));
        manager().SetTutorial(c.tutorial);
        manager().SetLevel(c.level);
        screens().UIState(UISTATE::INGAME, 0.0f);
        RunFrames(1);
        EXPECT_EQ(Shown(display().tutorial), c.tutorial);
        EXPECT_EQ(Shown(display().ingame), !c.tutorial);
        EXPECT_EQ(display().lvl->text, std::to_string(c.level));
    }
}

TEST_F(PlayScreensTest, TheBarFollowsTheBallOnlyWhileTheLevelIsPlayed) {
    manager().SetTutorial(false);
    engine::UiImage& bar = *display().fill.get();
    bar.SetFillAmount(0.5f);  // what an earlier level left
    screens().UIState(UISTATE::INGAME, 0.0f);
    RunFrames(30);
    EXPECT_EQ(bar.fillAmount(), 0.5f);  // not played yet

    manager().IsGameplay = true;
    manager().LevelController->playerFollow->StartRun();
    RunFrames(120);
    const float progress = manager().Progress();
    EXPECT_GT(progress, 0.05f);
    EXPECT_FLOAT_EQ(bar.fillAmount(), progress);

    manager().IsGameplay = false;  // as when the level has ended
    RunFrames(60);
    EXPECT_GT(manager().Progress(), progress);
    EXPECT_FLOAT_EQ(bar.fillAmount(), progress);
}

TEST_F(PlayScreensTest, TheCoinCounterCountsUpToTheLevelsCoinsAsPropsStickThenHolds) {
    manager().SetTutorial(false);
    Play();
    EXPECT_EQ(CounterText(), "0");
    // The first stage rolled straight on: props stick on the way, the finish ends the run.
    struct Gain {
        int coins;
        int frame;
    };
    std::vector<Gain> gains;
    int frame = 0;
    int shown = 0;
    bool popped = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            ++frame;
            const GameManager& gm = manager();
            if (!gm.IsGameplay) return true;
            if (gains.empty() || gm.TempMoney != gains.back().coins)
                gains.push_back({gm.TempMoney, frame});
            const int now = std::stoi(CounterText());
            EXPECT_GE(now, shown) << "frame " << frame;  // it only counts up
            EXPECT_LE(now, gm.TempMoney) << "frame " << frame;
            shown = now;
            // A count takes a quarter second (15 frames) from the latest prop.
            if (frame - gains.back().frame > 16) {
                EXPECT_EQ(now, gm.TempMoney) << "frame " << frame;
            }
            popped = popped || CounterScale() > 1.05f;
            return false;
        },
        3000));
    ASSERT_GE(gains.size(), 3u) << "the straight run should pick props up";
    EXPECT_TRUE(popped);
    const int collected = manager().lastReport->coins;
    ASSERT_GT(collected, 0);

    // After the finish the reward is the win screen's: the display holds the level's coins.
    ASSERT_TRUE(RunUntil([&] { return manager().TempMoney != collected; }, 60));
    RunFrames(30);
    EXPECT_EQ(CounterText(), std::to_string(collected));
    EXPECT_FLOAT_EQ(CounterScale(), 1.0f);

    // A new level starts at 0 at once, without counting down.
    manager().IsGameplay = false;
    manager().TempMoney = 0;
    RunFrames(1);
    EXPECT_EQ(CounterText(), "0");
}

TEST_F(PlayScreensTest, TheCoinCounterStartsFromTheNewLevelsCoinsEachTimePlayBegins) {
    manager().SetTutorial(false);
    Play();
    manager().TempMoney = 45;
    RunFrames(30);
    ASSERT_EQ(CounterText(), "45");
    Tap("Gameplay/Home");
    ASSERT_TRUE(RunUntil(
        [&] { return screens().currState == UISTATE::MENU && !Shown(screens().transition); }));
    Play();
    EXPECT_EQ(CounterText(), "0");
    EXPECT_EQ(Counter().target(), 0);
}

TEST_F(PlayScreensTest, HomeAbandonsTheLevelWithoutPayingAndShowsTheMenu) {
    manager().SetTutorial(false);
    manager().SetLevel(4);
    const int money = manager().Money();
    Play();
    RunFrames(120);
    manager().TempMoney = 40;  // coins collected so far
    const engine::ObjectId stage = manager().environment.id();
    const size_t buzzes = Buzzes();
    Tap("Gameplay/Home");
    EXPECT_EQ(Buzzes(), buzzes + 1);
    ASSERT_TRUE(RunUntil(
        [&] { return screens().currState == UISTATE::MENU && !Shown(screens().transition); }));
    EXPECT_NE(manager().environment.id(), stage);  // rebuilt from the start
    EXPECT_EQ(manager().Level(), 4);
    EXPECT_EQ(manager().Money(), money);
    EXPECT_FALSE(manager().IsGameplay);
    EXPECT_EQ(Ball(), PlayerControl::State::Idle);
    EXPECT_FALSE(Shown(screens().gameplay));
}

class LeaveDialogTest : public PlayScreensTest {
protected:
    void SetUp() override {
        PlayScreensTest::SetUp();
        dialog_ = screens().uiLeave.get();
    }
    // The back key on the menu, and the frames until the dialog is up.
    void Open() {
        PressBack();
        ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::LEAVE; }, 10));
    }
    engine::Animator& anim() { return *dialog_->object().GetComponent<engine::Animator>(); }
    UILeave* dialog_ = nullptr;
};

TEST_F(LeaveDialogTest, ItPopsInThenSwitchesItsAnimatorOffEachTimeItOpens) {
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        Open();
        EXPECT_TRUE(Shown(screens().leave));
        EXPECT_TRUE(Shown(screens().mainMenu));  // over the menu
        // Nothing of it drawn before its pop-in starts, on the next frame.
        EXPECT_EQ(dialog_->object().GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
        RunFrames(1);
        EXPECT_EQ(anim().stateName(), "Open");
        EXPECT_TRUE(anim().enabled());
        ASSERT_TRUE(RunUntil([&] { return !anim().enabled(); }, 60));
        // Off in its finished pose: the panel at full size and opaque.
        EXPECT_EQ(dialog_->object().FindChild("Panel")->transform().localScale().x, 1.0f);
        EXPECT_EQ(dialog_->object().GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
        PressBack();
        RunUntil([&] { return screens().currState == UISTATE::MENU; });
        EXPECT_FALSE(Shown(screens().leave));
    }
}

TEST_F(LeaveDialogTest, CancelClosesItOverAThirdOfASecondAlsoWhilePaused) {
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "the button" : "the back key");
        Open();
        RunFrames(30);
        engine().clock().SetTimeScale(0.0f);
        const size_t buzzes = Buzzes();
        const size_t sounds = platform().Sounds().All().size();
        if (byButton) {
            Tap("Leave/Cancel");
        } else {
            PressBack();
            RunFrames(1);
        }
        EXPECT_EQ(anim().stateName(), "Close");
        EXPECT_TRUE(anim().enabled());
        EXPECT_TRUE(screens().blocking());
        EXPECT_EQ(Buzzes(), buzzes + 1);
        ASSERT_EQ(platform().Sounds().All().size(), sounds + 1);
        EXPECT_EQ(platform().Sounds().All().back().clip, "Audio/SFX/Decline");
        const double took = RealSecondsUntil([&] { return !Shown(screens().leave); });
        EXPECT_NEAR(took, 0.33, 2 * kFrame);
        EXPECT_EQ(screens().currState, UISTATE::MENU);
        EXPECT_FALSE(screens().blocking());
        EXPECT_FALSE(platform().QuitRequested());
        engine().clock().SetTimeScale(1.0f);
    }
}

// Where quitting ends the game (an app, a window) the dialog stays up for the last frames; where
// it cannot (a browser page) the press still quits as far as it can and the dialog closes to the
// menu, so the button never does nothing.
TEST_F(LeaveDialogTest, ConfirmQuitsOrWhereTheGameGoesOnClosesTheDialog) {
    for (const bool quitEndsGame : {true, false}) {
        SCOPED_TRACE(quitEndsGame ? "an app" : "a page");
        SetUp();
        platform().SetQuitEndsGame(quitEndsGame);
        Open();
        RunFrames(30);
        const size_t sounds = platform().Sounds().All().size();
        Tap("Leave/Confirm");
        EXPECT_TRUE(platform().QuitRequested());
        RunFrames(60);
        if (quitEndsGame) {
            EXPECT_EQ(screens().currState, UISTATE::LEAVE);
            EXPECT_TRUE(Shown(screens().leave));
            EXPECT_EQ(platform().Sounds().All().size(), sounds);
            continue;
        }
        EXPECT_EQ(screens().currState, UISTATE::MENU);
        EXPECT_FALSE(Shown(screens().leave));
        EXPECT_FALSE(screens().blocking());
        ASSERT_GT(platform().Sounds().All().size(), sounds);
        EXPECT_EQ(platform().Sounds().All()[sounds].clip, "Audio/SFX/Accept");
        // And the menu works again: the back key asks once more.
        Open();
    }
}

}  // namespace
}  // namespace game::test
