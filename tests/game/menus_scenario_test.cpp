// The screens between levels played through the scenario runner, as a player would with a
// finger: upgrades bought on the menu, a card too dear and a locked skin answering a tap, the
// treasure skin taken on every fifth win, a skin picked in the shop, sound and vibration
// switched off and still off after a restart, and the pause dialog's countdown and its way home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/platform.h"
#include "tests/game/scenario_script.h"
#include "tests/support/temp_folder.h"

namespace game::test {
namespace {

using nlohmann::json;

// The vibration switch is process-wide, as on a device; each run here is a new start of the app.
class MenusScenario : public ::testing::Test {
protected:
    // Reset on both sides of a test: before, so that a switch left off elsewhere cannot silence
    // this one, and after, so that a test which turns vibration off does not pass that on.
    void SetUp() override { engine::Platform::ResetVibrationSwitch(); }
    void TearDown() override { engine::Platform::ResetVibrationSwitch(); }
};

// The effects of one dump in the order they started. A dump holds what has sounded since the one
// before it, so each list covers just that stretch of the script. Every sound in the dump must
// have an effect name: a null one makes get throw.
std::vector<std::string> EffectsIn(const json& dump) {
    std::vector<std::string> names;
    for (const json& sound : dump["sounds"])
        names.push_back(sound["sfx"].get<std::string>());
    return names;
}

// Three purchases at level 1 use up the 3000 coins: size takes 1000 and leaves 2000, then speed
// and weight take 1000 each and leave none.
TEST_F(MenusScenario, UpgradesChargeTheirPricesAndChangeTheBall) {
    const ScriptRun run = RunScenarioScript(
        "set Tutorial false\nset Money 3000\nwait 2\ndump\n"
        "tap MainMenu/Size\nwait 0.5\ndump\n"
        "tap MainMenu/Speed\nframes 1\ntap MainMenu/Weight\nframes 1\ndump\n"
        "tap MainMenu/Play\nwait 0.5\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    // Taps go by short paths such as MainMenu/Size, while the dump keys its buttons and labels by
    // the full path, so the checks need this prefix.
    const std::string card = "MainMenu/Safe/Content/";
    EXPECT_EQ(run.dumps[0]["ui"]["buttons"][card + "Size"], true);
    EXPECT_EQ(run.dumps[0]["ball"]["scale"], 1.0);

    const json& grown = run.dumps[1];
    EXPECT_EQ(grown["record"]["Money"], 2000);
    EXPECT_EQ(grown["record"]["UpgradeSize"], 2);
    // Level 2 gives 1 + 0.05 = 1.05. The scale is what the ball shows and the size is what its
    // controller holds; after half a second the growth is over and the two agree.
    EXPECT_NEAR(grown["ball"]["scale"].get<double>(), 1.05, 1e-6);
    EXPECT_NEAR(grown["ball"]["size"].get<double>(), 1.05, 1e-6);
    EXPECT_EQ(grown["ui"]["labels"][card + "Size/Line"], "Level 2");
    EXPECT_EQ(grown["ui"]["labels"][card + "Size/Price/Value"], "2000");
    EXPECT_EQ(grown["ui"]["labels"][card + "TopBar/Coins/Value"], "2000");
    // Effects are listed here by their sfx name, so a purchase reads BUY although the clip it
    // plays is called Upgrade.
    EXPECT_EQ(EffectsIn(grown), std::vector<std::string>{"BUY"});

    const json& spent = run.dumps[2];
    EXPECT_EQ(spent["record"]["Money"], 0);
    EXPECT_EQ(spent["record"]["UpgradeSpeed"], 2);
    EXPECT_EQ(spent["record"]["UpgradeWeight"], 2);
    // With no coins left no card may be open, whichever upgrade was bought last.
    for (const char* name : {"Speed", "Size", "Weight"})
        EXPECT_EQ(spent["ui"]["buttons"][card + name], false) << name;

    // The run starts at the bought speed: level 2 + 4.
    EXPECT_EQ(run.dumps[3]["ui"]["state"], "INGAME");
    EXPECT_EQ(run.dumps[3]["ball"]["speed"], 6.0);
    EXPECT_TRUE(run.dumps[3]["log"].empty()) << run.dumps[3]["log"];
}

TEST_F(MenusScenario, ACardTooDearAndALockedSkinDeclineAndSayWhy) {
    const ScriptRun run = RunScenarioScript(
        "set WinLevel 2\nwait 2\ntap MainMenu/Speed\nframes 2\ndump\n"
        "tap MainMenu/Shop\nframes 2\ntap Shop/Skin2\nframes 1\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    // The new record's 100 coins buy no upgrade: the card shakes, nothing is charged.
    const json& declined = run.dumps[0];
    EXPECT_EQ(EffectsIn(declined), std::vector<std::string>{"DECLINE"});
    // A refusal buzzes for 25 ms, the same as a tap that is accepted; the sound is what tells them
    // apart.
    EXPECT_EQ(declined["vibrations"][0]["ms"], 25);
    EXPECT_EQ(declined["record"]["Money"], 100);
    EXPECT_EQ(declined["record"]["UpgradeSpeed"], 1);

    // Skin 2 is the second treasure: three wins to the first, five more to the second.
    const json& locked = run.dumps[1];
    // A treasure comes on every fifth win and the counter stands at 2: (5 - 2) + 5 = 8.
    EXPECT_EQ(locked["ui"]["labels"]["Shop/Safe/Content/Notice/Text"], "8 MORE WINS TO UNLOCK");
    // ACCEPT comes from opening the shop and DECLINE from the locked skin, both since the first
    // dump.
    EXPECT_EQ(EffectsIn(locked), (std::vector<std::string>{"ACCEPT", "DECLINE"}));
    EXPECT_EQ(locked["record"]["SkinUsed"], 0);
    EXPECT_TRUE(locked["log"].empty()) << locked["log"];
}

// The counter starts at 4, so this win makes it 5 and brings the offer. The wait of 4.6 s covers
// the win screen's delay before the claim can be tapped.
TEST_F(MenusScenario, EveryFifthWinOffersTheNextTreasureSkinAndItsClaimUnlocksIt) {
    const ScriptRun run = RunScenarioScript(
        "set WinLevel 4\nwait 2\nset IsGameplay true\ncall GameManager.FinishGame true\n"
        "wait 4.6\ndump\ntap Win/Claim\nwait 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& offered = run.dumps[0]["ui"];
    EXPECT_EQ(offered["state"], "WIN");
    EXPECT_EQ(offered["labels"]["Win/Safe/Content/TreasurePanel/Offer0"], "LIME STRIPES");
    EXPECT_EQ(offered["buttons"]["Win/Safe/Content/TreasurePanel/Claim"], true);
    // The counter stays at 5 while the offer is open; it is the claim that takes it back to 0, as
    // the second dump shows.
    EXPECT_EQ(run.dumps[0]["record"]["WinLevel"], 5);

    const json& after = run.dumps[1];
    EXPECT_EQ(after["ui"]["state"], "MENU");
    EXPECT_EQ(after["record"]["SkinUsed"], 1);
    EXPECT_EQ(after["record"]["TotalSkin"], 1);
    EXPECT_EQ(after["record"]["TreasureSkin"], 1);
    EXPECT_EQ(after["record"]["WinLevel"], 0);
    EXPECT_EQ(after["record"]["Money"], 200);  // 100 + the level's reward of 100
    // Skin 0 is owned from the start and the claim adds skin 1. Ownership is also stored under a
    // key of its own for each skin, apart from the record, hence the separate check of the store.
    EXPECT_EQ(after["skinBought"], json::parse("[true, true, false, false, false, false]"));
    EXPECT_EQ(after["store"]["SaveSkinBought1"], 1);
    // Just the first sound is checked, the one that answers the claim; what follows in the two
    // seconds does not matter here.
    EXPECT_EQ(EffectsIn(after)[0], "ACCEPT");
}

// Setting TotalSkin to 1 opens skin 1 for picking without playing up to a treasure. A single tap
// must then change the record, both toggles and the ball.
TEST_F(MenusScenario, PickingASkinInTheShopSwapsTheBallInPlace) {
    const ScriptRun run = RunScenarioScript(
        "set TotalSkin 1\nwait 2\ntap MainMenu/Shop\nframes 1\ndump\n"
        "tap Shop/Skin1\nframes 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const std::string cell = "Shop/Safe/Content/Grid/";
    const json& before = run.dumps[0];
    EXPECT_EQ(before["ui"]["state"], "SHOP");
    EXPECT_EQ(before["ui"]["toggles"][cell + "Skin0"], true);
    EXPECT_EQ(before["ui"]["toggles"][cell + "Skin1"], false);

    const json& after = run.dumps[1];
    EXPECT_EQ(after["record"]["SkinUsed"], 1);
    // The old cell has to go off as the new one comes on: one skin is in use at a time.
    EXPECT_EQ(after["ui"]["toggles"][cell + "Skin0"], false);
    EXPECT_EQ(after["ui"]["toggles"][cell + "Skin1"], true);
    EXPECT_EQ(EffectsIn(after), std::vector<std::string>{"ACCEPT"});
    EXPECT_EQ(after["vibrations"][0]["ms"], 25);
    const json& at = before["ball"]["position"];
    const json& now = after["ball"]["position"];
    // Sideways and forward places must match; the height is left out of the comparison.
    EXPECT_NEAR(now[0].get<double>(), at[0].get<double>(), 1e-4);
    EXPECT_NEAR(now[2].get<double>(), at[2].get<double>(), 1e-4);
    // An equal object count also shows that the old ball was removed and not left beneath the new
    // one.
    EXPECT_EQ(after["objects"], before["objects"]);  // one ball for another
    EXPECT_TRUE(after["log"].empty()) << after["log"];
}

TEST_F(MenusScenario, SoundAndVibrationSwitchedOffStayOffAfterARestartFromItsStartUp) {
    // Both runs store in this one folder, which is how the second finds what the first saved.
    test_support::TempFolder store;
    const ScriptRun first = RunScenarioScript(
        "wait 2\ntap MainMenu/Settings\nwait 0.5\ntap Settings/Sound\ntap Settings/Vibration\n"
        "dump\ntap Settings/Accept\nwait 1\ndump\n",
        StoredIn(store.path()));
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.dumps.size(), 2u);
    const json& switched = first.dumps[0];
    EXPECT_EQ(switched["ui"]["toggles"]["Settings/Panel/Sound"], false);
    EXPECT_EQ(switched["ui"]["toggles"]["Settings/Panel/Vibration"], false);
    EXPECT_EQ(switched["record"]["Sound"], false);
    EXPECT_EQ(switched["record"]["Vibrate"], false);
    EXPECT_EQ(switched["vibrations"].size(), 3u);  // the gear, sound, and the last for vibration
    EXPECT_TRUE(first.dumps[1]["vibrations"].empty());  // accept buzzes no more
    // A sound started while sound is off still appears in the dump, marked as muted, so the flag
    // has to be read; an empty list is not to be expected.
    EXPECT_TRUE(first.dumps[1]["sounds"][0]["muted"]);

    // Without this reset the switch would still be off from the first run, and the second would
    // pass even if it never applied the saved setting.
    engine::Platform::ResetVibrationSwitch();  // a new start of the app
    const ScriptRun second = RunScenarioScript(
        "wait 2\ndump\ntap MainMenu/Settings\nwait 0.5\ndump\n", StoredIn(store.path()));
    ASSERT_EQ(second.status, 0) << second.err;
    ASSERT_EQ(second.dumps.size(), 2u);
    const json& started = second.dumps[0];
    EXPECT_EQ(started["record"]["Sound"], false);
    EXPECT_EQ(started["record"]["Vibrate"], false);
    // Start-up alone gives no sound and no buzz, so what the next dump holds comes from the tap on
    // the gear.
    EXPECT_TRUE(started["sounds"].empty());
    EXPECT_TRUE(started["vibrations"].empty());
    const json& opened = second.dumps[1];
    EXPECT_EQ(opened["ui"]["toggles"]["Settings/Panel/Sound"], false);
    EXPECT_EQ(opened["ui"]["toggles"]["Settings/Panel/Vibration"], false);
    // An ASSERT, because the next line reads the first sound and needs it to be there.
    ASSERT_EQ(EffectsIn(opened), std::vector<std::string>{"ACCEPT"});
    EXPECT_TRUE(opened["sounds"][0]["muted"]);
    EXPECT_TRUE(opened["vibrations"].empty());
}

// The dumps in order: paused, still paused a second later, three during the countdown, playing,
// and playing half a second on. Read 0.55, 1.55 and 2.55 s after the tap on resume, the countdown
// shows 3, 2 and 1; at 3.55 s the run is going again.
TEST_F(MenusScenario, PauseCountsDownInRealTimeAndPlaysOn) {
    const ScriptRun run = RunScenarioScript(
        "set Tutorial false\nwait 2\ntap MainMenu/Play\nwait 1\ntap Gameplay/Pause\nframes 1\n"
        "dump\nwait 1\ndump\ntap Pause/Resume\n"
        "wait 0.55\ndump\nwait 1\ndump\nwait 1\ndump\nwait 1\ndump\nwait 0.5\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 7u);
    const json& paused = run.dumps[0];
    EXPECT_EQ(paused["timescale"], 0.0);
    EXPECT_EQ(paused["ui"]["screens"], json::parse(R"(["Gameplay", "Pause"])"));
    EXPECT_EQ(paused["ui"]["toggles"]["Pause/Panel/Music"], true);
    // Compared exactly: a second of waiting at time scale zero must not move the ball at all.
    EXPECT_EQ(run.dumps[1]["ball"]["position"], paused["ball"]["position"]);

    const std::string count = "Pause/Safe/Content/Countdown";
    const char* const shown[] = {"3", "2", "1"};
    for (int i = 0; i < 3; ++i) {
        const json& beat = run.dumps[2 + i];
        EXPECT_EQ(beat["ui"]["labels"][count], shown[i]) << i;
        // Game time still stands while the numbers change, so the countdown must run on real time;
        // counted in game time it would never end.
        EXPECT_EQ(beat["timescale"], 0.0) << i;
        // The last sound is taken because the first dump can also hold the sound of the tap on
        // resume.
        EXPECT_EQ(EffectsIn(beat).back(), "ACCEPT") << i;
    }
    const json& playing = run.dumps[5];
    EXPECT_EQ(playing["timescale"], 1.0);
    EXPECT_EQ(playing["ui"]["state"], "INGAME");
    EXPECT_EQ(playing["ui"]["screens"], json::parse(R"(["Gameplay"])"));
    // At the first level's speed of 5, half a second covers about 2.5 units, so more than 1.0
    // proves the ball is rolling and leaves room for a slow start.
    EXPECT_GT(run.dumps[6]["ball"]["position"][2].get<double>(),
              playing["ball"]["position"][2].get<double>() + 1.0);
}

// Going home has to undo both the pause and the run: the time scale returns to 1, gameplay is off,
// and the menu is the one screen left. A time scale left at zero would freeze the menu's level.
TEST_F(MenusScenario, HomeFromThePauseDialogGoesBackToTheMenuOnARebuiltLevel) {
    const ScriptRun run = RunScenarioScript(
        "set Tutorial false\nwait 2\ntap MainMenu/Play\nwait 1\ntap Gameplay/Pause\nframes 20\n"
        "dump\ntap Pause/Home\nwait 1.5\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& home = run.dumps[1];
    EXPECT_EQ(home["ui"]["state"], "MENU");
    EXPECT_EQ(home["ui"]["screens"], json::parse(R"(["MainMenu"])"));
    EXPECT_EQ(home["timescale"], 1.0);
    EXPECT_EQ(home["session"]["IsGameplay"], false);
    // The home button answers with the decline sound; just the first effect is checked.
    EXPECT_EQ(EffectsIn(home)[0], "DECLINE");
    // The run goes along z and the ball had rolled for about a second before the pause, so a
    // smaller z means it was put back.
    EXPECT_LT(home["ball"]["position"][2].get<double>(),
              run.dumps[0]["ball"]["position"][2].get<double>());  // back at the start
    EXPECT_TRUE(home["log"].empty()) << home["log"];
}

}  // namespace
}  // namespace game::test
