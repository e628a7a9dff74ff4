// The result screens in the game's scene, reached the way a level ends (the finish flow asks
// for them): the win screen's reward counting up beside the multiplier reached, its treasure bar
// filling while the percent counts up with
// continue hidden, the treasure panel on the win that completes a cycle, nothing of it once every
// treasure skin is won; the lose screen's fixed 25 coins and its still progress; and the press
// that pays the reward out with six flying coins in steps, blocks input, and a second later
// starts the transition to the menu (or, for a retry, straight back into play).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/backends/null/null_platform.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "game/core/const.h"
#include "game/level/audio_manager.h"
#include "game/level/get_skin.h"
#include "game/level/player_control.h"
#include "tests/game/screens_fixture.h"

namespace game::test {
namespace {

class ResultScreensTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartUp();
    }

    UIWin& win() { return *screens().uiWin.get(); }
    UILose& lose() { return *screens().uiLose.get(); }

    // Plays into the level and ends it as the ball would, with these coins and multiplier;
    // runs until the result screen is up (the frame that entered it).
    void Finish(bool won, int coins, float multiplier = 1.0f) {
        screens().UIState(UISTATE::INGAME, 0.0f);
        RunFrames(1);
        GameManager& gm = manager();
        gm.IsGameplay = true;
        gm.TempMoney = coins;
        gm.Multiplier = multiplier;
        gm.FinishGame(won);
        const UISTATE screen = won ? UISTATE::WIN : UISTATE::LOSE;
        ASSERT_TRUE(RunUntil([&] { return screens().currState == screen; }, 400));
    }
    // Frames until the screen's parts have popped in (its buttons grow from nothing) and its
    // buttons take presses.
    void WaitForOpening(ResultScreen& screen) {
        const auto* anim = screen.object().GetComponent<engine::Animator>();
        const auto* gate = screen.object().GetComponent<engine::CanvasGroup>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(gate, nullptr);
        ASSERT_TRUE(RunUntil([&] { return anim->stateEnded() && gate->open(); }, 120));
    }

    // How often the effect has been played so far.
    int Played(SFX sfx) {
        const std::string clip = Const::SFX_PATH + AudioManager::SBSFX(static_cast<int>(sfx));
        int count = 0;
        for (const engine::SoundRecord& record : platform().Sounds().All())
            count += record.kind != engine::SoundRecord::Kind::Stop && record.clip == clip;
        return count;
    }

    // Money and the reward still pending, as the store last saved them.
    int SavedMoney() {
        const auto& saved = backend().LastSaved();
        return nlohmann::json::parse(std::get<std::string>(saved.at(UserData::kKey)))["money"];
    }
    int SavedPending() {
        const auto& saved = backend().LastSaved();
        const auto it = saved.find(UserData::kPendingRewardKey);
        return it == saved.end() ? 0 : std::get<int>(it->second);
    }

    static bool Shown(const engine::Button* button) {
        return button && button->object().activeInHierarchy();
    }
    static bool Shown(engine::Object* object) { return object && object->activeInHierarchy(); }
    bool ProgressShown(ResultScreen& screen) { return Shown(screen.fill->object().parent()); }
    // Which treasure models stand in the scene, by treasure index.
    std::vector<bool> TreasureModels() {
        std::vector<bool> shown;
        for (const engine::ObjectRef& model : manager().getSkin->GetComponent<GetSkin>()->skins)
            shown.push_back(model->activeInHierarchy());
        return shown;
    }
};

TEST_F(ResultScreensTest, AWinFillsTheCycleWhileThePercentCountsUpThenShowsContinue) {
    struct Case {
        int wins;  // before this one
        int treasure;
        float from, to;
        int firstPercent;
        bool panel;  // this win completes a cycle of five
    };
    const Case cases[] = {
        {0, 0, 0.0f, 0.2f, 1, false}, {3, 1, 0.6f, 0.8f, 61, false},
        {4, 2, 0.8f, 1.0f, 81, true},  // a full bar, not an empty one
        {5, 4, 0.0f, 0.2f, 1, false},  // the treasure left unclaimed: a new cycle
        {9, 3, 0.8f, 1.0f, 81, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wins " + std::to_string(c.wins));
        manager().SetWinLevel(c.wins);
        manager().SetTreasureSkin(c.treasure);
        manager().SetMoney(150);
        const int fanfares = Played(SFX::WIN);
        Finish(true, 35, 2.5f);
        EXPECT_EQ(Played(SFX::WIN), fanfares + 1);
        EXPECT_EQ(win().reward->text, "<sprite=0> 135");  // counting up to 337
        EXPECT_EQ(win().playerCoin->text, "150");
        EXPECT_TRUE(ProgressShown(win()));
        EXPECT_EQ(win().skinIcon->sprite, "ball" + std::to_string(c.treasure + 1));
        std::vector<bool> models(5, false);
        models[c.treasure] = true;
        EXPECT_EQ(TreasureModels(), models);
        EXPECT_FALSE(Shown(win().cont.get()));
        EXPECT_FALSE(Shown(win().getSkin.get()));
        EXPECT_NEAR(win().fill->fillAmount(), c.from, 1e-6f);

        // The percent counts up by one in each of twenty steps, in step with the bar.
        std::vector<std::string> counted{win().fillText->text};
        const double took = RealSecondsUntil([&] {
            if (counted.back() != win().fillText->text) counted.push_back(win().fillText->text);
            return Shown(win().cont.get());
        });
        std::vector<std::string> expected;
        for (int p = c.firstPercent; p < c.firstPercent + 20; ++p)
            expected.push_back(std::to_string(p) + "%");
        EXPECT_EQ(counted, expected);
        EXPECT_GE(took, 1.0);
        EXPECT_LT(took, 1.0 + 25 * kFrame);  // each step waits for its frame
        EXPECT_NEAR(win().fill->fillAmount(), c.to, 1e-6f);
        EXPECT_EQ(Shown(win().getSkin.get()), c.panel);
        EXPECT_EQ(manager().WinLevel(), c.wins + 1);

        // Gone with the screen: the model would stand in front of the camera in the menu.
        screens().UIState(UISTATE::MENU, 0.0f);
        RunFrames(1);
        EXPECT_EQ(TreasureModels(), std::vector<bool>(5, false));
    }
}

// The number the reward label shows ("<sprite=0> 337" -> 337).
int RewardShown(const engine::Label& label) {
    return std::stoi(label.text.substr(label.text.rfind(' ') + 1));
}

TEST_F(ResultScreensTest, TheRewardCountsUpBesideTheMultiplierToExactlyWhatIsPaid) {
    struct Case {
        int coins;
        float multiplier;
        const char* badge;
        int from;  // the coins plus 100
        int reward;
    };
    const Case cases[] = {
        {35, 2.5f, "x2.5", 135, 337},  {110, 4.0f, "x4", 210, 840},
        {0, 5.5f, "x5.5", 100, 550},   {17, 1.0f, "x1", 117, 117},  // nothing to count
        {3, 1.25f, "x1.25", 103, 128},
    };
    manager().SetTreasureSkin(10);  // continue at once: the press below may come at any time
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badge);
        Finish(true, c.coins, c.multiplier);
        EXPECT_EQ(manager().TempMoney, c.reward);
        EXPECT_EQ(win().multiplier->text, c.badge);
        EXPECT_EQ(RewardShown(*win().reward.get()), c.from);
        // Held while the panel pops in, then counted up over a second of real time.
        std::vector<int> counted{c.from};
        const double entered = Realtime();
        double ended = -1;
        ASSERT_TRUE(RunUntil(
            [&] {
                const int now = RewardShown(*win().reward.get());
                if (now != counted.back()) counted.push_back(now);
                if (now == c.reward && ended < 0) ended = Realtime() - entered;
                return Realtime() - entered > 2.0;
            },
            200));
        EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
        EXPECT_EQ(counted.back(), c.reward);
        if (c.reward > c.from) {
            EXPECT_GT(counted.size(), 10u);  // a count, not a jump
            EXPECT_NEAR(ended, UIWin::kRewardHoldSeconds + UIWin::kRewardCountSeconds, 3 * kFrame);
        }
        EXPECT_EQ(win().reward->text, "<sprite=0> " + std::to_string(c.reward));

        // The six coins pay exactly the reward.
        WaitForOpening(win());
        const int money = manager().Money();
        Tap("Win/Continue");
        ASSERT_TRUE(RunUntil([&] {
            return screens().currState == UISTATE::MENU && !Shown(screens().transition.get());
        }));
        EXPECT_EQ(manager().Money(), money + c.reward);
    }
}

TEST_F(ResultScreensTest, ContinueDuringTheCountShowsAndPaysTheWholeReward) {
    manager().SetTreasureSkin(10);
    Finish(true, 110, 4.0f);
    WaitForOpening(win());  // partway through the count
    ASSERT_LT(RewardShown(*win().reward.get()), 840);
    const int money = manager().Money();
    Tap("Win/Continue");
    EXPECT_EQ(win().reward->text, "<sprite=0> 840");
    RunFrames(30);
    EXPECT_EQ(win().reward->text, "<sprite=0> 840");  // the count does not go on
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    EXPECT_EQ(manager().Money(), money + 840);
}

TEST_F(ResultScreensTest, WithEveryTreasureSkinWonAWinShowsNoProgressAndContinueAtOnce) {
    for (int treasure : {5, 10}) {
        SCOPED_TRACE("treasure " + std::to_string(treasure));
        manager().SetTreasureSkin(treasure);
        manager().SetWinLevel(4);
        Finish(true, 0);
        EXPECT_FALSE(ProgressShown(win()));
        EXPECT_TRUE(Shown(win().cont.get()));
        const std::string percent = win().fillText->text;
        RunFrames(100);
        EXPECT_EQ(win().fillText->text, percent);  // no count-up
        EXPECT_FALSE(Shown(win().getSkin.get()));  // though the wins completed a cycle
        EXPECT_EQ(TreasureModels(), std::vector<bool>(5, false));
        screens().UIState(UISTATE::MENU, 0.0f);
        RunFrames(1);
    }
}

TEST_F(ResultScreensTest, ALossPaysTwentyFiveAndShowsTheCycleStandingStill) {
    struct Case {
        int wins;
        int treasure;
        bool progress;
        float fill;
        const char* percent;
    };
    const Case cases[] = {
        {3, 0, true, 0.6f, "60%"}, {0, 1, true, 0.0f, "0%"}, {9, 4, true, 0.8f, "80%"},
        {5, 3, true, 0.0f, "0%"},  {2, 10, false, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wins " + std::to_string(c.wins) + ", treasure " + std::to_string(c.treasure));
        manager().SetWinLevel(c.wins);
        manager().SetTreasureSkin(c.treasure);
        const int level = manager().Level();
        const int falls = Played(SFX::LOSE);
        Finish(false, 80);  // what was collected does not count
        EXPECT_EQ(Played(SFX::LOSE), falls + 1);
        EXPECT_EQ(manager().TempMoney, 25);
        EXPECT_EQ(lose().reward->text, "<sprite=0> 25");
        EXPECT_EQ(lose().playerCoin->text, std::to_string(manager().Money()));
        EXPECT_TRUE(Shown(lose().cont.get()));
        EXPECT_TRUE(Shown(lose().retry.get()));
        EXPECT_EQ(ProgressShown(lose()), c.progress);
        if (c.progress) {
            // The lose screen's own three pictures, two treasure skins to each.
            EXPECT_EQ(lose().skinIcon->sprite, "prize" + std::to_string(c.treasure / 2));
            RunFrames(90);
            EXPECT_FLOAT_EQ(lose().fill->fillAmount(), c.fill);
            EXPECT_EQ(lose().fillText->text, c.percent);
        }
        EXPECT_EQ(manager().Level(), level);
        EXPECT_EQ(manager().WinLevel(), c.wins);
    }
}

TEST_F(ResultScreensTest, APressPaysTheRewardOutInSixCoinsThenTheTransitionTakesOver) {
    struct Case {
        const char* name;
        bool won;
        int reward;  // TempMoney at the press (a win's is what the finish flow computed)
        const char* press;
        std::vector<int> steps;  // Money gained at each coin's arrival
        UISTATE after;
        bool playing;  // the run started again at once
        int levelGain;
    };
    const Case cases[] = {
        {"win", true, 337, "Win/Continue", {56, 56, 56, 56, 56, 57}, UISTATE::MENU, false, 1},
        {"small win", true, 5, "Win/Continue", {0, 0, 0, 0, 0, 5}, UISTATE::MENU, false, 1},
        {"loss", false, 25, "Lose/Continue", {4, 4, 4, 4, 4, 5}, UISTATE::MENU, false, 0},
        {"retry", false, 25, "Lose/Retry", {4, 4, 4, 4, 4, 5}, UISTATE::INGAME, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int level = manager().Level();
        Finish(c.won, 35, 2.5f);
        if (c.won) {
            ASSERT_TRUE(RunUntil([&] { return Shown(win().cont.get()); }));
            manager().TempMoney = c.reward;
        }
        ResultScreen& screen = c.won ? static_cast<ResultScreen&>(win()) : lose();
        WaitForOpening(screen);
        const int money = manager().Money();
        const int coins = Played(SFX::COIN);
        const size_t buzzes = platform().Vibrations().size();
        const double pressed = Realtime();
        Tap(c.press);
        EXPECT_TRUE(screens().blocking());
        for (const auto& coin : screen.getCoin)
            EXPECT_TRUE(coin->object().activeSelf());

        std::vector<int> steps;
        std::vector<double> arrivals;
        double covered = -1.0;
        int last = money;
        ASSERT_TRUE(RunUntil([&] {
            if (Played(SFX::COIN) > coins + static_cast<int>(steps.size())) {
                steps.push_back(manager().Money() - last);
                last = manager().Money();
                arrivals.push_back(Realtime() - pressed);
                // What is saved pays the whole reward, whenever the app dies.
                EXPECT_EQ(SavedMoney() + SavedPending(), money + c.reward) << steps.size();
            }
            if (covered < 0 && Shown(screens().transition.get())) covered = Realtime() - pressed;
            EXPECT_TRUE(screens().blocking() || screens().currState == c.after);
            return screens().currState == c.after && !Shown(screens().transition.get());
        }));
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(manager().Money(), money + c.reward);
        EXPECT_EQ(SavedMoney(), money + c.reward);
        EXPECT_EQ(SavedPending(), 0);
        EXPECT_EQ(screen.playerCoin->text, std::to_string(money + c.reward));
        ASSERT_EQ(arrivals.size(), 6u);
        // From the release, the tap's second frame; tweens start moving a frame after (or
        // two, where the frame times add up a little short).
        for (size_t i = 0; i < arrivals.size(); ++i)
            EXPECT_NEAR(arrivals[i], 0.6 + 0.1 * i + 2.5 * kFrame, 0.6 * kFrame) << i;
        EXPECT_NEAR(covered, 1.0 + 2 * kFrame, kFrame);
        EXPECT_EQ(platform().Vibrations().size() - buzzes, 7u);  // the press and each coin
        for (const auto& coin : screen.getCoin)
            EXPECT_FALSE(coin->object().activeSelf());
        EXPECT_FALSE(screens().blocking());
        EXPECT_EQ(manager().IsGameplay, c.playing);
        EXPECT_EQ(manager().Level(), level + c.levelGain);
        EXPECT_FALSE(Shown(screens().win.get()) || Shown(screens().lose.get()));
    }
}

TEST_F(ResultScreensTest, TheTotalIsFixedAtThePress) {
    Finish(false, 0);
    WaitForOpening(lose());
    const int money = manager().Money();
    Tap("Lose/Continue");
    RunFrames(40);  // two coins home
    manager().SetMoney(5000);
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    EXPECT_EQ(manager().Money(), money + 25);
}

TEST_F(ResultScreensTest, TheBlockerTakesASecondPress) {
    Finish(false, 0);
    WaitForOpening(lose());
    const int money = manager().Money();
    Tap("Lose/Continue");
    Tap("Lose/Retry");
    ASSERT_TRUE(RunUntil([&] {
        return screens().currState == UISTATE::MENU && !Shown(screens().transition.get());
    }));
    EXPECT_EQ(manager().Money(), money + 25);
    EXPECT_FALSE(manager().IsGameplay);
}

}  // namespace
}  // namespace game::test
