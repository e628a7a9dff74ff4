// A level's reward survives the app dying at any moment between the report and the end of the
// coins' flight, and is paid exactly once: the runner is stopped on the spot (no save after its
// last line) and run again on the same store, whose start-up finishes what was left pending.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace game::test {
namespace {

using nlohmann::json;
using test_support::LogCapture;
using test_support::TempFolder;

// 2.5 x (35 + 100) = 337: five coins of 56 and a last one of 57.
constexpr int kWinReward = 337;
constexpr int kLossReward = 25;

// The start-up, then a level ended as the ball would end it.
std::string Finish(bool won, int winsBefore) {
    return "wait 2\nset WinLevel " + std::to_string(winsBefore) +
           "\nset IsGameplay true\nset Multiplier 2.5\nset TempMoney 35\n"
           "call GameManager.FinishGame " +
           (won ? "true" : "false") + "\n";
}

// Waits after the press so that this many coins have landed (they land 0.6 s after it, then
// one every 0.1 s).
std::string CoinsLanded(int coins) {
    return "wait " + std::to_string(0.59 + 0.1 * coins) + "\n";
}

struct Dumped {
    int money = 0;
    int level = 0;
    int winLevel = 0;
};

Dumped Read(const json& dump) {
    return {dump["record"]["Money"].get<int>(), dump["record"]["Level"].get<int>(),
            dump["record"]["WinLevel"].get<int>()};
}

TEST(RewardAfterCrash, IsPaidExactlyOnceWhereverTheAppDies) {
    struct Case {
        const char* name;
        std::string script;  // ends where the app dies, with a dump just before
        int paidBefore;      // coins credited to Money by the time it dies
        int reward;
        bool won;
    };
    const std::string win = Finish(true, 0);
    const std::string pressed = win + "wait 5\ntap Win/Continue\n";
    const std::string lost = Finish(false, 0) + "wait 3\n";
    const std::string lostPressed = lost + "tap Lose/Continue\n";
    const std::string claimed = Finish(true, 4) + "wait 5\ntap Win/Claim\n";
    const Case cases[] = {
        {"in the celebration", win + "wait 1\n", 0, kWinReward, true},
        {"on the win screen before the win counts", win + "wait 3\n", 0, kWinReward, true},
        {"on the win screen", win + "wait 5\n", 0, kWinReward, true},
        {"one coin landed", pressed + CoinsLanded(1), 56, kWinReward, true},
        {"two coins landed", pressed + CoinsLanded(2), 112, kWinReward, true},
        {"three coins landed", pressed + CoinsLanded(3), 168, kWinReward, true},
        {"four coins landed", pressed + CoinsLanded(4), 224, kWinReward, true},
        {"five coins landed", pressed + CoinsLanded(5), 280, kWinReward, true},
        {"after the transition", pressed + "wait 3\n", kWinReward, kWinReward, true},
        {"before the lose screen", Finish(false, 0) + "wait 1\n", 0, kLossReward, false},
        {"on the lose screen", lost, 0, kLossReward, false},
        {"three of the loss's coins landed", lostPressed + CoinsLanded(3), 12, kLossReward, false},
        {"after the loss's transition", lostPressed + "wait 3\n", kLossReward, kLossReward, false},
        {"on the treasure panel", Finish(true, 4) + "wait 5\n", 0, kWinReward, true},
        {"after the treasure claim", claimed + "frames 2\n", kWinReward, kWinReward, true},
    };
    LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const ScriptRun died = RunScenarioScript(c.script + "dump\n", StoredIn(folder.path()));
        ASSERT_EQ(died.status, 0) << died.err;
        ASSERT_EQ(died.dumps.size(), 1u);
        // Money before the level: the default 100.
        const int before = 100;
        EXPECT_EQ(Read(died.dumps[0]).money, before + c.paidBefore);

        // Two starts on the same store: the first pays what was left, the second nothing more.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            const ScriptRun again = RunScenarioScript("wait 2\ndump\n", StoredIn(folder.path()));
            ASSERT_EQ(again.status, 0) << again.err;
            ASSERT_EQ(again.dumps.size(), 1u);
            const Dumped now = Read(again.dumps[0]);
            EXPECT_EQ(now.money, before + c.reward);
            EXPECT_EQ(now.level, c.won ? 2 : 1);
            EXPECT_FALSE(again.dumps[0]["store"].contains("PendingReward"));
            EXPECT_FALSE(again.dumps[0]["store"].contains("PendingWin"));
        }
    }
}

TEST(RewardAfterCrash, TheTreasureClaimKeepsItsSkinAndNewCycleWithTheReward) {
    LogCapture quiet;
    TempFolder folder;
    const ScriptRun died = RunScenarioScript(Finish(true, 4) + "wait 5\ntap Win/Claim\nframes 2\n",
                                             StoredIn(folder.path()));
    ASSERT_EQ(died.status, 0) << died.err;
    const ScriptRun again = RunScenarioScript("wait 2\ndump\n", StoredIn(folder.path()));
    ASSERT_EQ(again.dumps.size(), 1u);
    const json& dump = again.dumps[0];
    EXPECT_EQ(dump["record"]["Money"], 100 + kWinReward);
    EXPECT_EQ(dump["record"]["WinLevel"], 0);
    EXPECT_EQ(dump["record"]["TotalSkin"], 1);
    EXPECT_EQ(dump["record"]["SkinUsed"], 1);
    EXPECT_EQ(dump["record"]["TreasureSkin"], 1);
    EXPECT_EQ(dump["skinBought"][1], true);
}

}  // namespace
}  // namespace game::test
