// Whole stretches of the game played through the scenario runner with taps, as a player would:
// the first play's tutorial; a level won and paid out with six coins, back on the menu at the
// next level; the level's coins on the in-level display and the multiplier on the win screen; a
// level lost and retried straight into play; home from a level in play; the back key opening and
// closing the leave dialog, and doing nothing under the input blocker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

using nlohmann::json;

// The effects heard in a dump, by identifier, in order (the props' pops left out).
std::vector<std::string> Effects(const json& dump) {
    std::vector<std::string> names;
    for (const json& sound : dump["sounds"]) {
        if (!sound["sfx"].is_null() && sound["sfx"] != "STICK") names.push_back(sound["sfx"]);
    }
    return names;
}

// A script that must run to its end.
ScriptRun Play(const std::string& script) {
    ScriptRun run = RunScenarioScript(script);
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
}

TEST(ScreenScenarios, TheVeryFirstPlayShowsTheTutorialWhoseButtonStartsTheRun) {
    const ScriptRun run = Play(R"(
        wait 2
        tap MainMenu/Play
        wait 1
        dump
        tap Gameplay/Start
        frames 30
        dump
        tap Gameplay/Home
        wait 2
        tap MainMenu/Play
        frames 2
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 3u);
    const json& waiting = run.dumps[0];
    EXPECT_EQ(waiting["ui"]["state"], "INGAME");
    EXPECT_TRUE(waiting["ui"]["buttons"].contains("Gameplay/Safe/Content/TutorialPanel/Start"));
    EXPECT_FALSE(waiting["ui"]["buttons"].contains("Gameplay/Safe/Content/InGame/Home"));
    EXPECT_EQ(waiting["ball"]["state"], "Idle");
    EXPECT_TRUE(waiting["record"]["Tutorial"]);

    const json& rolling = run.dumps[1];
    EXPECT_EQ(rolling["ball"]["state"], "Running");
    EXPECT_FALSE(rolling["record"]["Tutorial"]);
    EXPECT_EQ(rolling["ui"]["labels"]["Gameplay/Safe/Content/InGame/Progress/Level/Face/Number"],
              "1");
    EXPECT_FALSE(rolling["ui"]["buttons"].contains("Gameplay/Safe/Content/TutorialPanel/Start"));

    // From then on the play button starts the run itself and the bar is there at once.
    const json& again = run.dumps[2];
    EXPECT_EQ(again["ui"]["state"], "INGAME");
    EXPECT_EQ(again["ball"]["state"], "Running");
    EXPECT_TRUE(again["ui"]["buttons"]["Gameplay/Safe/Content/InGame/Pause"]);
    EXPECT_FALSE(again["ui"]["buttons"].contains("Gameplay/Safe/Content/TutorialPanel/Start"));
}

TEST(ScreenScenarios, AWonLevelPaysOutInSixCoinsAndTheMenuIsOnTheNextLevel) {
    // The first stage is won by rolling straight on.
    const ScriptRun run = Play(R"(
        wait 2
        set Tutorial false
        tap MainMenu/Play
        wait 28
        dump
        tap Win/Continue
        wait 3
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& won = run.dumps[0];
    ASSERT_EQ(won["ui"]["state"], "WIN");
    const int reward = won["session"]["TempMoney"];
    EXPECT_GT(reward, 100);
    EXPECT_EQ(won["ui"]["labels"]["Win/Safe/Content/Reward/Value"],
              "<sprite=0> " + std::to_string(reward));
    EXPECT_EQ(won["ui"]["labels"]["Win/Safe/Content/TopBar/Coins/Value"], "100");
    EXPECT_EQ(won["ui"]["labels"]["Win/Safe/Content/Treasure/Percent"], "20%");
    EXPECT_TRUE(won["ui"]["buttons"]["Win/Safe/Content/Continue"]);
    EXPECT_EQ(won["record"]["Level"], 2);
    EXPECT_EQ(won["record"]["WinLevel"], 1);
    EXPECT_EQ(Effects(won).back(), "WIN");

    const json& menu = run.dumps[1];
    EXPECT_EQ(menu["ui"]["state"], "MENU");
    EXPECT_EQ(menu["ui"]["screens"], json::parse(R"(["MainMenu"])"));
    EXPECT_EQ(menu["record"]["Money"], 100 + reward);
    EXPECT_EQ(menu["ui"]["labels"]["MainMenu/Safe/Content/TopBar/Coins/Value"],
              std::to_string(100 + reward));
    EXPECT_EQ(menu["ui"]["labels"]["MainMenu/Safe/Content/TopBar/Level/Value"], "Lvl 2");
    EXPECT_EQ(menu["session"]["stage"], 2);
    EXPECT_EQ(Effects(menu),
              (std::vector<std::string>{"ACCEPT", "COIN", "COIN", "COIN", "COIN", "COIN", "COIN"}));
    std::vector<int> buzzes;
    for (const json& v : menu["vibrations"])
        buzzes.push_back(v["ms"]);
    EXPECT_EQ(buzzes, std::vector<int>(7, 25));
}

TEST(ScreenScenarios, TheLevelsCoinsShowInPlayAndTheWinShowsTheMultiplierReached) {
    const ScriptRun run = Play(R"(
        wait 2
        set Tutorial false
        tap MainMenu/Play
        wait 12
        dump
        wait 16
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& rolling = run.dumps[0];
    ASSERT_EQ(rolling["ui"]["state"], "INGAME");
    const int coins = rolling["session"]["TempMoney"];
    EXPECT_GT(coins, 0);
    const std::string counter = rolling["ui"]["labels"]["Gameplay/Safe/Content/InGame/Coins/Value"];
    EXPECT_LE(std::stoi(counter), coins);  // counting up to it, or there
    EXPECT_GT(std::stoi(counter), coins - 20);

    const json& won = run.dumps[1];
    ASSERT_EQ(won["ui"]["state"], "WIN");
    const double multiplier = won["session"]["Multiplier"];
    const std::string badge = won["ui"]["labels"]["Win/Safe/Content/Reward/Multiplier/Face/Value"];
    ASSERT_EQ(badge.substr(0, 1), "x");
    EXPECT_DOUBLE_EQ(std::stod(badge.substr(1)), multiplier);
    EXPECT_EQ(won["ui"]["labels"]["Win/Safe/Content/Reward/Value"],
              "<sprite=0> " + std::to_string(won["session"]["TempMoney"].get<int>()));
}

TEST(ScreenScenarios, ALostLevelRetriedIsInPlayAtOnceOnTheSameLevel) {
    // Steering hard right runs the ball off the first stage.
    const ScriptRun run = Play(R"(
        wait 2
        set Tutorial false
        tap MainMenu/Play
        pointer down 540
        frames 1
        pointer move 1080
        wait 1
        pointer up
        wait 4
        dump
        tap Lose/Retry
        wait 2.5
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& lost = run.dumps[0];
    ASSERT_EQ(lost["ui"]["state"], "LOSE");
    EXPECT_EQ(lost["ui"]["labels"]["Lose/Safe/Content/Reward/Value"], "<sprite=0> 25");
    EXPECT_EQ(lost["ui"]["labels"]["Lose/Safe/Content/Treasure/Percent"], "0%");
    EXPECT_EQ(Effects(lost).back(), "LOSE");

    const json& again = run.dumps[1];
    EXPECT_EQ(again["ui"]["state"], "INGAME");
    EXPECT_EQ(again["ui"]["screens"], json::parse(R"(["Gameplay"])"));
    EXPECT_EQ(again["ball"]["state"], "Running");
    EXPECT_TRUE(again["session"]["IsGameplay"]);
    EXPECT_EQ(again["record"]["Level"], 1);
    EXPECT_EQ(again["record"]["Money"], 125);
    EXPECT_EQ(again["session"]["TempMoney"], 0);  // the new run's coins
}

TEST(ScreenScenarios, HomeFromALevelInPlayGoesBackToTheMenuWithNothingPaid) {
    const ScriptRun run = Play(R"(
        wait 2
        set Tutorial false
        tap MainMenu/Play
        wait 8
        dump
        tap Gameplay/Home
        wait 2
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& playing = run.dumps[0];
    EXPECT_EQ(playing["ball"]["state"], "Running");
    EXPECT_GT(playing["session"]["TempMoney"].get<int>(), 0);  // coins picked up on the way

    const json& menu = run.dumps[1];
    EXPECT_EQ(menu["ui"]["state"], "MENU");
    EXPECT_EQ(menu["ui"]["screens"], json::parse(R"(["MainMenu"])"));
    EXPECT_EQ(menu["record"]["Money"], 100);
    EXPECT_EQ(menu["record"]["Level"], 1);
    EXPECT_EQ(menu["ball"]["state"], "Idle");
    EXPECT_EQ(menu["session"]["TempMoney"], 0);
    EXPECT_EQ(Effects(menu), std::vector<std::string>{"ACCEPT"});
}

TEST(ScreenScenarios, TheBackKeyOnTheMenuOpensTheLeaveDialogUnlessTheBlockerIsUp) {
    const ScriptRun run = Play(R"(
        wait 2
        call UIManager.RaycastTarget true
        back
        wait 0.5
        dump
        call UIManager.RaycastTarget false
        back
        wait 0.35
        dump
        wait 0.5
        back
        frames 1
        dump
        wait 0.5
        dump
    )");
    ASSERT_EQ(run.dumps.size(), 4u);
    const json& blocked = run.dumps[0];
    EXPECT_EQ(blocked["ui"]["state"], "MENU");
    EXPECT_TRUE(blocked["vibrations"].empty());

    const json& asking = run.dumps[1];
    EXPECT_EQ(asking["ui"]["state"], "LEAVE");
    EXPECT_EQ(asking["ui"]["screens"], json::parse(R"(["MainMenu", "Leave"])"));
    EXPECT_EQ(asking["ui"]["labels"]["Leave/Panel/Title"], "LEAVE?");
    EXPECT_TRUE(asking["ui"]["buttons"]["Leave/Panel/Cancel"]);
    EXPECT_TRUE(asking["ui"]["buttons"]["Leave/Panel/Confirm"]);
    EXPECT_EQ(asking["vibrations"].size(), 1u);

    // A second press closes it again: the dialog's cancel.
    const json& closing = run.dumps[2];
    EXPECT_TRUE(closing["ui"]["raycast"]);
    EXPECT_EQ(Effects(closing), std::vector<std::string>{"DECLINE"});
    const json& menu = run.dumps[3];
    EXPECT_EQ(menu["ui"]["state"], "MENU");
    EXPECT_EQ(menu["ui"]["screens"], json::parse(R"(["MainMenu"])"));
    EXPECT_FALSE(menu["ui"]["raycast"]);
}

}  // namespace
}  // namespace game::test
