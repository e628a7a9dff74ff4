// The scenario runner's UI: a script starts where the game does, at the screen controller's
// start-up (an old script's own call to the game flow's start-up does no harm); `tap` presses a
// control by its path through the same hit-testing as a finger, and a path that names no shown
// control is a wrong line; `pointer` takes an optional y; `dump` tells the screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

using nlohmann::json;

TEST(ScenarioUi, AScriptStartsAtTheStartUpAndReachesTheMenu) {
    const ScriptRun run = RunScenarioScript("frames 8\ndump\nwait 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& loading = run.dumps[0]["ui"];
    EXPECT_EQ(loading["screens"], json::parse(R"(["Loading"])"));  // the others load hidden
    EXPECT_GT(loading["loading"].get<float>(), 0.0f);
    EXPECT_LT(loading["loading"].get<float>(), 1.0f);
    EXPECT_TRUE(loading["labels"].contains("Loading/Safe/Content/Label"));

    const json& menu = run.dumps[1]["ui"];
    EXPECT_EQ(menu["state"], "MENU");
    EXPECT_EQ(menu["screens"], json::parse(R"(["MainMenu"])"));
    EXPECT_FALSE(menu["raycast"]);
    EXPECT_EQ(menu["loading"], 1.0);
    EXPECT_EQ(menu["labels"]["MainMenu/Safe/Content/TopBar/Coins/Value"], "100");
    EXPECT_EQ(menu["labels"]["MainMenu/Safe/Content/TopBar/Level/Value"], "Lvl 1");
    EXPECT_EQ(menu["buttons"]["MainMenu/Safe/Content/Play"], true);
    EXPECT_EQ(menu["buttons"]["MainMenu/Safe/Content/Speed"], false);  // not yet for sale
    EXPECT_TRUE(menu["toggles"].empty());
    EXPECT_EQ(run.dumps[1]["session"]["stage"], 1);
    EXPECT_TRUE(run.dumps[1]["log"].empty()) << run.dumps[1]["log"];
}

TEST(ScenarioUi, AnOldScriptsCallToTheGameFlowsStartUpDoesNoHarm) {
    const ScriptRun run = RunScenarioScript(
        "call GameManager.Preload\nframes 10\nset TempMoney 7\ndump\nwait 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dumps[0]["session"]["stage"], 1);  // built by the script's call
    const json& menu = run.dumps[1];
    EXPECT_EQ(menu["ui"]["state"], "MENU");
    // Built once: a second build would have set the level's coins back to 0.
    EXPECT_EQ(menu["session"]["TempMoney"], 7);
    EXPECT_TRUE(menu["log"].empty()) << menu["log"];
}

TEST(ScenarioUi, TapPressesTheControlLikeAFingerOverTwoFrames) {
    const ScriptRun run = RunScenarioScript(
        "wait 2\ndump\n"
        "tap MainMenu/Settings\nwait 0.5\ndump\n"
        "tap Settings/Accept\nwait 1\ndump\n"
        "call UIManager.RaycastTarget true\ntap MainMenu/Play\nwait 0.5\ndump\n"
        "call UIManager.RaycastTarget false\ntap MainMenu/Safe/Content/Play\nframes 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 5u);
    EXPECT_EQ(run.dumps[1]["frame"].get<int>() - run.dumps[0]["frame"].get<int>(), 2 + 30);
    EXPECT_EQ(run.dumps[1]["ui"]["state"], "SETTINGS");
    EXPECT_EQ(run.dumps[1]["ui"]["screens"], json::parse(R"(["MainMenu", "Settings"])"));
    EXPECT_EQ(run.dumps[1]["ui"]["toggles"]["Settings/Panel/Sound"], true);
    ASSERT_EQ(run.dumps[1]["sounds"].size(), 1u);  // the press's click...
    EXPECT_EQ(run.dumps[1]["sounds"][0]["sfx"], "ACCEPT");
    EXPECT_EQ(run.dumps[1]["vibrations"][0]["ms"], 25);  // ...and buzz
    EXPECT_EQ(run.dumps[2]["ui"]["state"], "MENU");
    // Under the blocker the finger reaches nothing.
    EXPECT_EQ(run.dumps[3]["ui"]["state"], "MENU");
    EXPECT_TRUE(run.dumps[3]["ui"]["raycast"]);
    EXPECT_TRUE(run.dumps[3]["sounds"].empty());
    EXPECT_EQ(run.dumps[4]["ui"]["state"], "INGAME");
    EXPECT_EQ(run.dumps[4]["ui"]["screens"], json::parse(R"(["Gameplay"])"));
}

TEST(ScenarioUi, APathThatNamesNoShownControlIsAWrongLine) {
    struct Case {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"Nowhere/Play", "no such screen"},  {"Shop/Home", "a hidden screen"},
        {"MainMenu/Title", "not a control"}, {"MainMenu/Nothing", "no such object"},
        {"Play", "not a screen's name"},     {"MainMenu//Play", "an empty name"},
    };
    for (const Case& c : cases) {
        const ScriptRun run = RunScenarioScript(std::string("wait 2\ntap ") + c.path + "\n");
        EXPECT_EQ(run.status, 2) << c.why;
        EXPECT_EQ(run.err, std::string("line 2: tap: no active control at '") + c.path + "'\n")
            << c.why;
    }
    EXPECT_EQ(RunScenarioScript("tap\n").err, "line 1: tap takes the path of a control\n");
}

TEST(ScenarioUi, APointerWithoutAYIsHalfwayDownTheScreen) {
    // At the top of the menu there is nothing to press; halfway down is its play button.
    const ScriptRun run = RunScenarioScript(
        "wait 2\npointer down 540 10\nframes 1\npointer up\nframes 2\ndump\n"
        "pointer down 540\nframes 1\npointer up\nframes 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dumps[0]["ui"]["state"], "MENU");
    EXPECT_EQ(run.dumps[1]["ui"]["state"], "INGAME");
    for (const char* wrong : {"pointer down 540 up\n", "pointer move 1 2 3\n", "pointer down\n"}) {
        const ScriptRun bad = RunScenarioScript(wrong);
        EXPECT_EQ(bad.status, 2) << wrong;
        EXPECT_EQ(bad.err, "line 1: pointer takes 'down X [Y]', 'move X [Y]' or 'up'\n") << wrong;
    }
}

}  // namespace
}  // namespace game::test
