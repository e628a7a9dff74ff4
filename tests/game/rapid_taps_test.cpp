// A finger tapping fast on one spot while the screens change, on a 390 x 844 phone, where
// result screens' buttons lie over menu buttons (win continue and the treasure claim over the
// size upgrade, home over the settings button; the lose screen's buttons over the menu's empty
// middle and the run's steering):
// each tap after the first lands while the screen it was meant for is leaving, or while the
// transition is still uncovering the next one, and none of them reaches the next screen. A tap
// made once the next screen is up is taken as usual; a dialog's buttons, once it has popped in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

using nlohmann::json;

constexpr int kUpgradeTracks = 3;
const char* const kUpgrades[kUpgradeTracks] = {"UpgradeSpeed", "UpgradeSize", "UpgradeWeight"};

// `count` taps on one spot, one every `every` frames (a frame held down).
std::string TapsAt(int x, int y, int count, int every) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "pointer down " + std::to_string(x) + " " + std::to_string(y) + "\nframes 1\n";
        lines += "pointer up\nframes " + std::to_string(every - 1) + "\n";
    }
    return lines;
}

bool Shows(const json& dump, const std::string& screen) {
    for (const json& shown : dump["ui"]["screens"]) {
        if (shown == screen) return true;
    }
    return false;
}

struct RapidCase {
    const char* name;
    // Ends on the screen to tap, with a dump of the state before the taps.
    const char* setup;
    int x, y;               // where the finger taps (canvas pixels on the 390 x 844 screen)
    float seconds;          // how long the tapping goes on: until the transition is nearly gone
    bool covered;           // the transition is still up when the tapping stops
    const char* state;      // the state it ends in
    bool paid;              // the level's coins credited (exactly once)
    int treasureGain;       // treasure skins won
    const char* ballState;  // the ball's state in the end
};

const RapidCase kCases[] = {
    {"WinContinue",
     "wait 2\nset Tutorial false\nset Money 5000\ntap MainMenu/Play\nframes 2\n"
     "call GameManager.FinishGame true\nwait 4\ndump\n",
     195, 690, 1.7f, true, "MENU", true, 0, "Idle"},
    // From the win screen's first frame: through its opening, the count-up and continue's
    // pop-in, continue is pressed once.
    {"WinFromItsFirstFrame",
     "wait 2\nset Tutorial false\nset Money 5000\ntap MainMenu/Play\nframes 2\n"
     "call GameManager.FinishGame true\nwait 2.5\ndump\n",
     195, 690, 3.0f, true, "MENU", true, 0, "Idle"},
    {"TreasureClaim",
     "wait 2\nset Tutorial false\nset Money 5000\nset WinLevel 4\ntap MainMenu/Play\nframes 2\n"
     "call GameManager.FinishGame true\nwait 5\ndump\n",
     195, 690, 0.8f, true, "MENU", true, 1, "Idle"},
    {"LoseContinue",
     "wait 2\nset Tutorial false\nset Money 5000\ntap MainMenu/Play\nframes 2\n"
     "call GameManager.FinishGame false\nwait 3\ndump\n",
     195, 670, 1.7f, true, "MENU", true, 0, "Idle"},
    {"Retry",
     "wait 2\nset Tutorial false\nset Money 5000\ntap MainMenu/Play\nframes 2\n"
     "call GameManager.FinishGame false\nwait 3\ndump\n",
     195, 559, 1.7f, true, "INGAME", true, 0, "Running"},
    {"Home", "wait 2\nset Tutorial false\nset Money 5000\ntap MainMenu/Play\nframes 30\ndump\n", 36,
     34, 0.9f, true, "MENU", false, 0, "Idle"},
    // The first play: the tutorial waits for its own button, elsewhere on the screen.
    {"PlayIntoTheTutorial", "wait 2\nset Money 5000\ndump\n", 195, 431, 1.0f, false, "INGAME",
     false, 0, "Idle"},
};

class RapidTaps : public testing::TestWithParam<RapidCase> {};

TEST_P(RapidTaps, NoTapFallsThroughToTheNextScreen) {
    const RapidCase& c = GetParam();
    ScenarioOptions options = ShippedAssetsOptions();
    options.width = 390;
    options.height = 844;
    for (int every : {5, 15}) {
        SCOPED_TRACE("a tap every " + std::to_string(every) + " frames");
        const int count = static_cast<int>(c.seconds * 60.0f) / every;
        const ScriptRun run = RunScenarioScript(
            std::string(c.setup) + TapsAt(c.x, c.y, count, every) + "dump\nwait 3\ndump\n",
            options);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 3u);
        const json& before = run.dumps[0];
        const json& tapped = run.dumps[1];
        const json& after = run.dumps[2];
        // The taps went on into the uncovering of the next screen.
        EXPECT_EQ(Shows(tapped, "Transition"), c.covered);
        EXPECT_EQ(after["ui"]["state"], c.state);
        EXPECT_FALSE(Shows(after, "Settings"));
        EXPECT_FALSE(Shows(after, "Shop"));
        for (const char* track : kUpgrades)
            EXPECT_EQ(after["record"][track], before["record"][track]) << track;
        const int reward = before["session"]["TempMoney"];
        EXPECT_EQ(after["record"]["Money"], 5000 + (c.paid ? reward : 0));
        EXPECT_EQ(after["record"]["TreasureSkin"].get<int>(),
                  before["record"]["TreasureSkin"].get<int>() + c.treasureGain);
        EXPECT_EQ(after["ball"]["state"], c.ballState);
    }
}

INSTANTIATE_TEST_SUITE_P(Transitions, RapidTaps, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RapidTaps, TheMenuTakesADeliberateTapOnceTheTransitionIsGone) {
    ScenarioOptions options = ShippedAssetsOptions();
    options.width = 390;
    options.height = 844;
    const ScriptRun run = RunScenarioScript(
        "wait 2\nset Tutorial false\nset Money 5000\ntap MainMenu/Play\nframes 2\n"
        "call GameManager.FinishGame true\nwait 4\n" +
            TapsAt(195, 690, 2, 5) + "wait 3\ndump\n" + TapsAt(195, 690, 1, 5) + "dump\n",
        options);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["ui"]["state"], "MENU");
    EXPECT_EQ(run.dumps[1]["record"]["UpgradeSize"].get<int>(),
              run.dumps[0]["record"]["UpgradeSize"].get<int>() + 1);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST(RapidTaps, ADialogTakesPressesOncePoppedIn) {
    struct Case {
        const char* open;
        const char* answer;  // the button that closes it
        const char* state;   // while it is up
    };
    const Case cases[] = {
        {"tap MainMenu/Settings", "Settings/Accept", "SETTINGS"},
        {"back", "Leave/Cancel", "LEAVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string answer = std::string("tap ") + c.answer + "\n";
        // Answered two frames into its pop-in, then once it is in.
        const ScriptRun run =
            RunScenarioScript("wait 2.5\n" + std::string(c.open) + "\nframes 2\n" + answer +
                              "frames 2\ndump\n" + "wait 0.3\n" + answer + "wait 0.5\ndump\n");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.dumps.size(), 2u);
        EXPECT_EQ(run.dumps[0]["ui"]["state"], c.state);
        EXPECT_EQ(run.dumps[1]["ui"]["state"], "MENU");
    }
}

}  // namespace
}  // namespace game::test
