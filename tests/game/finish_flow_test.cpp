// The end of a level: the reward, the waits before the result screen and the level advance,
// only the first report counting, and a paused game holding the flow.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class FinishFlowTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Boot();
        manager().IsGameplay = true;
    }
    UISTATE screen() { return UIManager::Instance()->currState; }
    double time() { return engine().clock().time(); }
    // Runs frames until the condition holds; the scaled time that took.
    double SecondsUntil(const std::function<bool()>& condition) {
        const double from = time();
        EXPECT_TRUE(RunUntil(condition, 1000));
        return time() - from;
    }
};

TEST_F(FinishFlowTest, WinRewardIsTruncatedSinglePrecision) {
    struct Case {
        float multiplier;
        int coins;
        int reward;
    };
    const Case cases[] = {
        {1.0f, 0, 100},
        {2.5f, 35, 337},
        {5.5f, 20, 660},
        {1.5f, 1, 151},
        {1.1f, 0, 110},
        {0.0f, 50, 0},
        {1.5f, -101, -1},  // toward zero, not down
        // Rewards beyond an int saturate instead of overflowing.
        {1e30f, 0, INT_MAX},
        {-1e30f, 0, INT_MIN},
        {1.0f, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.multiplier) + " x " + std::to_string(c.coins));
        GameManager& gm = manager();
        gm.IsGameplay = true;
        gm.Multiplier = c.multiplier;
        gm.TempMoney = c.coins;
        gm.FinishGame(true);
        EXPECT_EQ(gm.TempMoney, c.reward);  // at once, before any wait
        EXPECT_FALSE(gm.IsGameplay);
        RunFrames(240);
    }
}

TEST_F(FinishFlowTest, WinShowsTheScreenThenAdvancesTheLevel) {
    GameManager& gm = manager();
    gm.FinishGame(true);
    const double screenAfter = SecondsUntil([&] { return screen() == UISTATE::WIN; });
    EXPECT_GE(screenAfter, 2.5 - 1e-9);
    EXPECT_LE(screenAfter, 2.5 + 2 * kFrame);  // the switch itself takes a frame
    EXPECT_EQ(gm.Level(), 1);
    RunFrames(1);
    EXPECT_EQ(gm.Level(), 1);
    RunFrames(52);  // 3.4 s after the report
    EXPECT_EQ(gm.Level(), 1);
    EXPECT_EQ(gm.WinLevel(), 0);
    RunFrames(8);  // 3.55 s
    EXPECT_EQ(gm.Level(), 2);
    EXPECT_EQ(gm.WinLevel(), 1);
    EXPECT_NE(store().GetString("_data").find("\"level\":2,\"winLevel\":1"), std::string::npos);
    // The reward waits for the result screen; it is not credited here.
    EXPECT_EQ(gm.Money(), 100);
    EXPECT_EQ(gm.TempMoney, 100);
}

TEST_F(FinishFlowTest, LevelAdvancesThreeAndAHalfSecondsAfterTheReport) {
    GameManager& gm = manager();
    gm.FinishGame(true);
    const double took = SecondsUntil([&] { return gm.Level() == 2; });
    EXPECT_GE(took, 3.5 - 1e-9);
    EXPECT_LE(took, 3.5 + kFrame + 1e-9);
}

TEST_F(FinishFlowTest, LossShowsTheLoseScreenAndKeepsTheCoins) {
    GameManager& gm = manager();
    gm.TempMoney = 23;
    gm.Multiplier = 4.0f;
    const double reported = time();
    gm.FinishGame(false);
    EXPECT_EQ(gm.TempMoney, 23);
    // The flow keeps the coins collected; the lose screen, once shown, pays its fixed 25.
    RunUntil([&] { return time() - reported >= 1.45; });
    EXPECT_EQ(gm.TempMoney, 23);
    SecondsUntil([&] { return screen() == UISTATE::LOSE; });
    const double took = time() - reported;
    EXPECT_GE(took, 1.5 - 1e-9);
    EXPECT_LE(took, 1.5 + 2 * kFrame);
    RunFrames(300);
    EXPECT_EQ(gm.TempMoney, 25);
    EXPECT_EQ(gm.Level(), 1);
    EXPECT_EQ(gm.WinLevel(), 0);
}

TEST_F(FinishFlowTest, OnlyTheFirstReportOfALevelCounts) {
    struct Case {
        bool first;
        bool second;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.first ? "win" : "loss") + " then " +
                     (c.second ? "win" : "loss"));
        GameManager& gm = manager();
        const int level = gm.Level();
        gm.IsGameplay = true;
        gm.TempMoney = 10;
        gm.FinishGame(c.first);
        const int afterFirst = gm.TempMoney;
        gm.FinishGame(c.second);
        EXPECT_EQ(gm.TempMoney, afterFirst);
        RunFrames(300);
        EXPECT_EQ(screen(), c.first ? UISTATE::WIN : UISTATE::LOSE);
        EXPECT_EQ(gm.Level(), c.first ? level + 1 : level);
        UIManager::Instance()->currState = UISTATE::INGAME;
    }
}

TEST_F(FinishFlowTest, NoReportCountsOutsideGameplay) {
    GameManager& gm = manager();
    gm.IsGameplay = false;
    gm.TempMoney = 5;
    gm.FinishGame(true);
    RunFrames(300);
    EXPECT_EQ(gm.TempMoney, 5);
    EXPECT_EQ(gm.Level(), 1);
    EXPECT_EQ(screen(), UISTATE::MENU);
}

TEST_F(FinishFlowTest, PausedTimeHoldsTheFlow) {
    GameManager& gm = manager();
    engine().clock().SetTimeScale(0.0f);
    gm.FinishGame(true);
    RunFrames(600);
    EXPECT_EQ(screen(), UISTATE::MENU);
    EXPECT_EQ(gm.Level(), 1);
    engine().clock().SetTimeScale(1.0f);
    RunFrames(220);  // 3.67 s of running time
    EXPECT_EQ(screen(), UISTATE::WIN);
    EXPECT_EQ(gm.Level(), 2);
}

TEST_F(FinishFlowTest, ARebuildDoesNotStopTheFinishFlow) {
    GameManager& gm = manager();
    gm.FinishGame(true);
    RunFrames(30);
    gm.StartRoutine(gm.LoadLevel());
    RunFrames(200);
    EXPECT_EQ(gm.Level(), 2);
}

}  // namespace
}  // namespace game::test
