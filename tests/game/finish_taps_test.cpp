// The in-level display once the level's outcome is decided: from the ball reaching the finish
// (the wind-up, the kick, the watch for rest) and after the report, won or lost, its home and
// pause buttons take no presses and the pause operation declines, so whatever is tapped or
// called then the result screen comes, pays the level once and the game moves on as after an
// untouched finish; the buttons are back for the next run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

using nlohmann::json;

constexpr const char* kHome = "Gameplay/Safe/Content/InGame/Home";
constexpr const char* kPause = "Gameplay/Safe/Content/InGame/Pause";

// The first stage played from the menu: rolled straight on it is won; steered hard right the
// ball runs off it and the level is lost.
const char* kWinningRun = R"(
    wait 2
    set Tutorial false
    tap MainMenu/Play
)";
const char* kLosingRun = R"(
    wait 2
    set Tutorial false
    tap MainMenu/Play
    pointer down 540
    frames 1
    pointer move 1080
    wait 1
    pointer up
)";

// The printed lines that are dumps (a call's result is not).
std::vector<json> Dumps(const ScriptRun& run) {
    std::vector<json> dumps;
    for (const json& line : run.dumps) {
        if (line.contains("frame")) dumps.push_back(line);
    }
    return dumps;
}

std::string Moment(const json& dump) {
    const std::string ball = dump["ball"]["state"];
    return ball == "Ended" ? "Ended/" + dump["ui"]["state"].get<std::string>() : ball;
}

// An untouched run from its start: when (real seconds after the run's script) each moment
// began, and the result screen as it first showed.
struct Timeline {
    std::map<std::string, double> begins;
    json result;
};

Timeline Untouched(const std::string& run) {
    std::string script = std::string(run) + "dump\n";
    for (int i = 0; i < 300; ++i)
        script += "wait 0.1\ndump\n";
    const ScriptRun played = RunScenarioScript(script);
    EXPECT_EQ(played.status, 0) << played.err;
    const std::vector<json> dumps = Dumps(played);
    Timeline timeline;
    if (dumps.empty()) return timeline;
    const double start = dumps.front()["realtime"];
    for (const json& dump : dumps) {
        const std::string moment = Moment(dump);
        if (!timeline.begins.contains(moment))
            timeline.begins[moment] = dump["realtime"].get<double>() - start;
        const bool result = dump["ui"]["state"] == "WIN" || dump["ui"]["state"] == "LOSE";
        if (timeline.result.is_null() && result) timeline.result = dump;
    }
    return timeline;
}

// Half way through a moment of the timeline (it lasts until the next one begins).
double Midway(const Timeline& timeline, const std::string& moment, const std::string& next) {
    EXPECT_TRUE(timeline.begins.contains(moment)) << moment;
    EXPECT_TRUE(timeline.begins.contains(next)) << next;
    if (!timeline.begins.contains(moment) || !timeline.begins.contains(next)) return 0.0;
    return (timeline.begins.at(moment) + timeline.begins.at(next)) / 2.0;
}

struct Case {
    const char* moment;  // the ball's state (or Ended/ and the screen state) when it is done
    const char* next;    // the moment after it
};

const char* const kActions[] = {"tap Gameplay/Home", "tap Gameplay/Pause", "call UIPause.Open"};

// Runs `run` to `at` seconds, does the action, and plays on to the result screen, continues
// (pressing its button twice) and starts the next run from the menu or the retry; the dumps
// before the action, a frame after it, on the result screen, after continuing and in the next
// run.
std::vector<json> ActAndPlayOn(const std::string& run, double at, const std::string& action,
                               const std::string& leave) {
    const std::string script = run + "wait " + std::to_string(at) + "\ndump\n" + action +
                               "\nframes 1\ndump\nwait 12\ndump\n" + leave + "\n" + leave +
                               "\nwait 3\ndump\n";
    const ScriptRun played = RunScenarioScript(script);
    EXPECT_EQ(played.status, 0) << played.err;
    for (const json& line : played.dumps) {
        if (line.contains("call")) {
            EXPECT_EQ(line["result"], false) << "the pause opened";
        }
    }
    return Dumps(played);
}

// The dumps of a won level's case, from the action on, against the untouched win's reward.
void ExpectWonAndPaidOnce(const std::vector<json>& dumps, const Case& c, int reward) {
    ASSERT_EQ(dumps.size(), 4u);
    const json& before = dumps[0];
    EXPECT_EQ(Moment(before), c.moment);
    EXPECT_FALSE(before["ui"]["buttons"][kHome]);
    EXPECT_FALSE(before["ui"]["buttons"][kPause]);

    const json& after = dumps[1];
    // The clock goes on (slowed for a moment around the kick, never stopped).
    EXPECT_GT(after["timescale"].get<double>(), 0.0);
    EXPECT_EQ(after["ui"]["screens"], json::parse(R"(["Gameplay"])"));

    const json& won = dumps[2];
    EXPECT_EQ(won["ui"]["state"], "WIN");
    EXPECT_EQ(won["session"]["TempMoney"], reward);
    EXPECT_EQ(won["ui"]["labels"]["Win/Safe/Content/Reward/Value"],
              "<sprite=0> " + std::to_string(reward));
    EXPECT_EQ(won["record"]["Level"], 2);

    const json& menu = dumps[3];
    EXPECT_EQ(menu["ui"]["state"], "MENU");
    EXPECT_EQ(menu["record"]["Money"], 100 + reward);  // paid once
    EXPECT_EQ(menu["record"]["Level"], 2);
    EXPECT_EQ(menu["record"]["WinLevel"], 1);
    EXPECT_EQ(menu["session"]["TempMoney"], 0);
}

TEST(FinishTaps, NothingOnTheDisplayLosesOrRepeatsAWinOnceTheBallIsAtTheFinish) {
    const Timeline untouched = Untouched(kWinningRun);
    ASSERT_EQ(untouched.result["ui"]["state"], "WIN");
    const int reward = untouched.result["session"]["TempMoney"];
    ASSERT_GT(reward, 100);
    const Case cases[] = {
        {"Wind-up", "Kicked"},
        {"Kicked", "Rest-watch"},
        {"Rest-watch", "Ended/INGAME"},
        {"Ended/INGAME", "Ended/WIN"},  // reported, the win screen on its way
    };
    for (const Case& c : cases) {
        for (const char* action : kActions) {
            SCOPED_TRACE(std::string(action) + " during " + c.moment);
            ExpectWonAndPaidOnce(ActAndPlayOn(kWinningRun, Midway(untouched, c.moment, c.next),
                                              action, "tap Win/Continue"),
                                 c, reward);
        }
    }
}

// The dumps of a lost level's case, from the action on, against the untouched loss's coins.
void ExpectLostAndPaidOnce(const std::vector<json>& dumps, int coins) {
    ASSERT_EQ(dumps.size(), 4u);
    EXPECT_EQ(Moment(dumps[0]), "Ended/INGAME");
    EXPECT_FALSE(dumps[0]["ui"]["buttons"][kHome]);
    EXPECT_FALSE(dumps[0]["ui"]["buttons"][kPause]);
    EXPECT_EQ(dumps[1]["timescale"], 1.0);

    const json& lost = dumps[2];
    EXPECT_EQ(lost["ui"]["state"], "LOSE");
    EXPECT_EQ(lost["ui"]["labels"]["Lose/Safe/Content/Reward/Value"],
              "<sprite=0> " + std::to_string(coins));

    // The retry is straight back in play, with home and pause taking presses again.
    const json& again = dumps[3];
    EXPECT_EQ(again["ui"]["state"], "INGAME");
    EXPECT_EQ(again["ball"]["state"], "Running");
    EXPECT_EQ(again["record"]["Money"], 100 + coins);  // paid once
    EXPECT_EQ(again["record"]["Level"], 1);
    EXPECT_EQ(again["session"]["TempMoney"], 0);
    EXPECT_TRUE(again["ui"]["buttons"][kHome]);
    EXPECT_TRUE(again["ui"]["buttons"][kPause]);
}

TEST(FinishTaps, NothingOnTheDisplayLosesTheCoinsOfALostLevel) {
    const Timeline untouched = Untouched(kLosingRun);
    ASSERT_EQ(untouched.result["ui"]["state"], "LOSE");
    const int coins = untouched.result["session"]["TempMoney"];
    ASSERT_GT(coins, 0);
    for (const char* action : kActions) {
        SCOPED_TRACE(std::string(action) + " after the fall");
        ExpectLostAndPaidOnce(
            ActAndPlayOn(kLosingRun, Midway(untouched, "Ended/INGAME", "Ended/LOSE"), action,
                         "tap Lose/Retry"),
            coins);
    }
}

TEST(FinishTaps, HomeAndPauseAreBackForTheRunAfterAWin) {
    const Timeline untouched = Untouched(kWinningRun);
    const ScriptRun played =
        RunScenarioScript(std::string(kWinningRun) + "wait 2\ndump\nwait " +
                          std::to_string(untouched.begins.at("Ended/WIN") + 4.0) +
                          "\ntap Win/Continue\nwait 3\ntap MainMenu/Play\nframes 2\ndump\n");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<json> dumps = Dumps(played);
    ASSERT_EQ(dumps.size(), 2u);
    for (const json& running : dumps) {
        EXPECT_EQ(running["ball"]["state"], "Running");
        EXPECT_TRUE(running["ui"]["buttons"][kHome]);
        EXPECT_TRUE(running["ui"]["buttons"][kPause]);
    }
    EXPECT_EQ(dumps[1]["record"]["Level"], 2);
}

}  // namespace
}  // namespace game::test
