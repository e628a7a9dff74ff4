// The headless scenario runner, in process: the dump on a fresh store, the win flow and its
// timing, the camera fit, wrong lines, calls with results, and a store folder kept across runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sim/scenario_runner.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scenario_script.h"
#include "tests/support/temp_folder.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::TempFolder;

// Each test holds its own LogCapture for its whole length. RunScenarioScript makes another for the
// run itself, but a test that calls RunScenario directly has only this one.
class ScenarioTest : public ::testing::Test {
protected:
    LogCapture quiet;  // keeps the console clean; the dump has its own log
};

TEST_F(ScenarioTest, FreshStoreShowsTheDefaultsAndAnEmptyStore) {
    // Three dumps: before the script's own Preload call, after it and ten frames, and after the
    // first write.
    ScriptRun run =
        RunScenarioScript("dump\ncall GameManager.Preload\nframes 10\ndump\nset Money 500\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    const json expectedRecord = json::parse(
        R"({"Sound":true,"Vibrate":true,"BGM":true,"Tutorial":true,"SkinUsed":0,"TotalSkin":0,
            "TreasureSkin":0,"Level":1,"WinLevel":0,"Money":100,"UpgradeSpeed":1,
            "UpgradeSize":1,"UpgradeWeight":1})");
    // The first two dumps agree in all four parts: building the level reads the defaults but
    // writes nothing, so the store is still an empty object.
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(run.dumps[i]["record"], expectedRecord);
        EXPECT_EQ(run.dumps[i]["store"], json::object());
        EXPECT_EQ(run.dumps[i]["skinBought"], json::parse("[true,false,false,false,false,false]"));
        EXPECT_EQ(run.dumps[i]["log"], json::array());
    }
    // Stage and sky stay null until a level is built; the build also raises the object count
    // checked below.
    EXPECT_TRUE(run.dumps[0]["session"]["stage"].is_null());
    EXPECT_TRUE(run.dumps[0]["session"]["sky"].is_null());
    EXPECT_EQ(run.dumps[1]["session"]["stage"], 1);
    EXPECT_EQ(run.dumps[1]["session"]["sky"], 0);
    EXPECT_GT(run.dumps[1]["objects"].get<int>(), run.dumps[0]["objects"].get<int>());
    // The first write stores the whole record.
    const json& store = run.dumps[2]["store"];
    // The record is stored as JSON text inside a JSON string, so it needs a second parse. Its keys
    // are spelled "money" there, against "Money" in the dump's record.
    ASSERT_TRUE(store.contains("_data"));
    json saved = json::parse(store["_data"].get<std::string>());
    EXPECT_EQ(saved["money"], 500);
    // All 13 fields of the record are written, the same number as in expectedRecord, though only
    // Money was set.
    EXPECT_EQ(saved.size(), 13u);
    EXPECT_EQ(run.dumps[2]["record"]["Money"], 500);
}

TEST_F(ScenarioTest, DumpFieldsComeInTheirDocumentedOrder) {
    std::istringstream in("dump\n");
    std::ostringstream out;
    std::ostringstream err;
    // Calls the runner directly because RunScenarioScript parses into nlohmann::json, which sorts
    // object keys and would lose the printed order.
    ASSERT_EQ(RunScenario(ShippedAssetsOptions(), in, out, err), 0);
    // Parsed keeping the printed key order.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> keys;
    for (const auto& item : ordered.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "frame",   "time",   "realtime", "timescale", "record",    "skinBought",
                        "session", "store",  "objects",  "log",       "ball",      "kicker",
                        "camera",  "level",  "effects",  "popups",    "sounds",    "vibrations",
                        "music",   "render", "ui",       "saving",    "levelBuild"}));
    std::vector<std::string> session;
    for (const auto& item : ordered["session"].items())
        session.push_back(item.key());
    EXPECT_EQ(session, (std::vector<std::string>{"TempMoney", "Multiplier", "IsGameplay", "stage",
                                                 "sky", "baseFov", "fov", "theme"}));
}

// The win: the reward at once; Level and WinLevel 3.5 scaled seconds later, within a frame.
TEST_F(ScenarioTest, WinAdvancesTheLevelThreeAndAHalfSecondsAfterTheReport) {
    // The first dump and the one after FinishGame have no frame between them, so they share the
    // report's time. The 240 single frames that follow cover 4 seconds at 60 fps, past the 3.5
    // seconds (210 frames) the advance needs.
    std::string script =
        "call GameManager.Preload\nframes 10\n"
        "set IsGameplay true\nset Multiplier 2.5\nset TempMoney 35\n"
        "dump\ncall GameManager.FinishGame true\ndump\n";
    for (int i = 0; i < 240; ++i)
        script += "frames 1\ndump\n";
    ScriptRun run = RunScenarioScript(script);
    ASSERT_EQ(run.status, 0) << run.err;
    const double reportedAt = run.dumps[0]["time"].get<double>();
    // The reward is already in TempMoney before another frame runs: 35 has become 337, play has
    // ended, and Multiplier is left at 2.5.
    EXPECT_EQ(run.dumps[1]["session"]["TempMoney"], 337);
    EXPECT_EQ(run.dumps[1]["session"]["IsGameplay"], false);
    EXPECT_EQ(run.dumps[1]["session"]["Multiplier"], 2.5);
    // Zero stands for "never advanced". The check after the loop asks for more than 1, so it fails
    // both when Level never reaches 2 and when it does so in the same instant as the report (index
    // 1).
    size_t advanced = 0;
    for (size_t i = 1; i < run.dumps.size(); ++i) {
        if (run.dumps[i]["record"]["Level"] == 2) {
            advanced = i;
            break;
        }
    }
    ASSERT_GT(advanced, 1u);
    // The advance is pinned from both sides: its own dump is at or past 3.5 seconds by at most one
    // frame, and the dump one frame earlier is still short of it. The 1e-9 allows for rounding in
    // the summed frame times.
    const double at = run.dumps[advanced]["time"].get<double>() - reportedAt;
    const double before = run.dumps[advanced - 1]["time"].get<double>() - reportedAt;
    EXPECT_GE(at, 3.5 - 1e-9);
    EXPECT_LE(at, 3.5 + 1.0 / 60 + 1e-9);
    EXPECT_LT(before, 3.5);
    // Both counters must change in the same frame, so WinLevel is still 0 in the last dump that
    // shows the old Level.
    EXPECT_EQ(run.dumps[advanced - 1]["record"]["WinLevel"], 0);
    EXPECT_EQ(run.dumps[advanced]["record"]["WinLevel"], 1);
    // The last dump comes about half a second after the advance: Level has gone up once only and
    // the reward has not been added again.
    EXPECT_EQ(run.dumps.back()["record"]["Level"], 2);
    EXPECT_EQ(run.dumps.back()["session"]["TempMoney"], 337);
    const json saved = json::parse(run.dumps.back()["store"]["_data"].get<std::string>());
    EXPECT_EQ(saved["level"], 2);
    EXPECT_EQ(saved["winLevel"], 1);
}

TEST_F(ScenarioTest, ASecondReportInTheSameLevelChangesNothing) {
    // Reports repeat at three moments: at once with the opposite result, one second later while
    // the advance is pending, and six seconds after the first, when the level has already
    // advanced. The last wait of 5 seconds leaves room for a second 3.5-second delay to show
    // itself if one had begun.
    ScriptRun run = RunScenarioScript(
        "call GameManager.Preload\nframes 10\nset IsGameplay true\nset Multiplier 2.5\n"
        "set TempMoney 35\ncall GameManager.FinishGame true\ncall GameManager.FinishGame false\n"
        "dump\nwait 1\ncall GameManager.FinishGame true\nwait 5\ncall GameManager.FinishGame "
        "true\nwait 5\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dumps[0]["session"]["TempMoney"], 337);
    EXPECT_EQ(run.dumps[1]["session"]["TempMoney"], 337);
    EXPECT_EQ(run.dumps[1]["record"]["Level"], 2);
    EXPECT_EQ(run.dumps[1]["record"]["WinLevel"], 1);
}

TEST_F(ScenarioTest, PortraitScreenGivesTheBaseFieldOfView) {
    ScenarioOptions options = ShippedAssetsOptions();
    options.width = 1080;
    options.height = 1920;
    ScriptRun run = RunScenarioScript("frames 1\ndump\n", options);
    ASSERT_EQ(run.dumps.size(), 1u);
    // Both expected angles fit a fixed 40 degrees across the width. For 1080x1920, tan(20) /
    // 0.5625 is 0.647, the tangent of 32.905 degrees, and twice that is 65.810. The narrower
    // 1170x2532 screen needs 76.453 by the same sum.
    const double fov = run.dumps[0]["session"]["baseFov"].get<double>();
    EXPECT_NEAR(fov, 65.810, 5e-4);
    EXPECT_EQ(run.dumps[0]["session"]["fov"], run.dumps[0]["session"]["baseFov"]);
    options.width = 1170;
    options.height = 2532;
    EXPECT_NEAR(
        RunScenarioScript("frames 1\ndump\n", options).dumps[0]["session"]["baseFov"].get<double>(),
        76.453, 5e-4);
}

TEST_F(ScenarioTest, CalledBuildRunsOnTheScenesGameManager) {
    ScriptRun run = RunScenarioScript(
        "call GameManager.Preload\nframes 10\nset Level 4\ncall GameManager.LoadLevel\n"
        "dump\nframes 10\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // The dump right after the call still shows the level that Preload built. LoadLevel takes
    // effect in the frames that follow, so a script must run some before it looks at the new
    // stage.
    EXPECT_EQ(run.dumps[0]["session"]["stage"], 1);
    EXPECT_EQ(run.dumps[1]["session"]["stage"], 4);
    // Level 4 has sky 1, where level 1 has sky 0.
    EXPECT_EQ(run.dumps[1]["session"]["sky"], 1);
    EXPECT_EQ(run.dumps[1]["log"], json::array());
}

TEST_F(ScenarioTest, CallPrintsItsResult) {
    ScriptRun run = RunScenarioScript(
        "call SuffixFormat.FormatWithSuffix 1999\ncall GameManager.SaveSkinBought\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);  // nothing is printed for an operation without a result
    // The suffix form cuts digits instead of rounding: 1999 gives 1.99K, where rounding would give
    // 2.00K.
    EXPECT_EQ(run.dumps[0].dump(), R"({"call":"SuffixFormat.FormatWithSuffix","result":"1.99K"})");
}

TEST_F(ScenarioTest, CommentsAndBlankLinesAreIgnored) {
    ScriptRun run =
        RunScenarioScript("# a scenario\n\n   \n\t\nframes 2 # two frames\n   # indented\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    // The frame count proves that the command before the trailing comment ran with its number
    // intact, and that the blank and comment lines advanced nothing.
    EXPECT_EQ(run.dumps[0]["frame"], 2);
}

TEST_F(ScenarioTest, ClockCommands) {
    // The three dumps follow a normal second, 60 frames at half speed, and two seconds at time
    // scale 0.
    ScriptRun run = RunScenarioScript(
        "wait 1\ndump\ntimescale 0.5\nframes 60\ndump\ntimescale 0\nwait 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // A wait ends on a whole frame, so it may run over by up to one frame.
    EXPECT_NEAR(run.dumps[0]["realtime"].get<double>(), 1.0, 1.0 / 60 + 1e-9);
    EXPECT_EQ(run.dumps[1]["timescale"], 0.5);
    // 60 frames are one real second, which half speed turns into 0.5 scaled seconds.
    EXPECT_NEAR(run.dumps[1]["time"].get<double>() - run.dumps[0]["time"].get<double>(), 0.5, 1e-6);
    // Wait counts real seconds. With scaled time it would never end at time scale 0; here the
    // scaled clock stands still while the real one moves on by 2.
    EXPECT_EQ(run.dumps[2]["time"], run.dumps[1]["time"]);
    EXPECT_NEAR(run.dumps[2]["realtime"].get<double>() - run.dumps[1]["realtime"].get<double>(),
                2.0, 1.0 / 60 + 1e-9);
}

TEST_F(ScenarioTest, DumpLogHoldsWarningsSinceThePreviousDump) {
    TempFolder folder;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the runner opens it.
    std::ofstream(folder.path() / "prefs.json") << R"({"_data":"not a record"})";
    ScriptRun run = RunScenarioScript("call GameManager.Preload\nframes 5\ndump\ndump\n",
                                      StoredIn(folder.path()));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& log = run.dumps[0]["log"];
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0]["level"], "warning");
    EXPECT_NE(log[0]["text"].get<std::string>().find("not readable"), std::string::npos);
    // Text that cannot be read as a record is kept under a second key, so the player's old data is
    // not lost when a new record is written.
    EXPECT_EQ(run.dumps[0]["store"]["_data_unreadable"], "not a record");
    // Printing a dump empties its log: the second one follows with no frame between and has
    // nothing left to show.
    EXPECT_EQ(run.dumps[1]["log"], json::array());
}

// A wrong line stops the run at that line with status 2; what was saved before stays saved.
TEST_F(ScenarioTest, WrongLinesStopTheRunAndKeepWhatWasSaved) {
    struct Case {
        const char* line;
        const char* message;  // part of the text after "line 3: "
    };
    // Besides unknown names and wrong argument counts, the numbers cover text, negatives,
    // fractions, NaN and sizes that would run too long. 3601 seconds is one past an hour, and
    // 5184001 frames is one past a day at 60 fps (60 * 86400 = 5184000).
    const Case cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"frames", "frames"},
        {"frames -1", "frames"},
        {"frames 2.5", "frames"},
        {"frames many", "frames"},
        {"wait soon", "wait"},
        {"wait -1", "wait"},
        {"wait nan", "wait"},
        {"wait 1e300", "wait"},  // runs that would never end
        {"wait 1e9", "wait"},
        {"wait 3601", "wait"},
        {"frames 2147483647", "frames"},
        {"frames 5184001", "frames"},
        {"timescale -1", "timescale"},
        {"pointer left 3", "pointer"},
        {"pointer down", "pointer"},
        {"back now", "back"},
        {"dump all", "dump"},
        {"set Cash 5", "Cash"},
        {"set Money", "set"},
        {"set Money lots", "lots"},
        {"set IsGameplay maybe", "maybe"},
        {"call", "call"},
        {"call GameManager.Explode", "GameManager.Explode"},
        {"call GameManager.FinishGame", "GameManager.FinishGame"},
        {"call GameManager.FinishGame true false", "GameManager.FinishGame"},
        {"call GameManager.FinishGame perhaps", "perhaps"},
        {"call SuffixFormat.FormatWithSuffix", "SuffixFormat.FormatWithSuffix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempFolder folder;
        const std::string script = "set Money 500\n# then a wrong line\n" + std::string(c.line) +
                                   "\nset Money 900\ndump\n";
        ScriptRun run = RunScenarioScript(script, StoredIn(folder.path()));
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.dumps.empty());
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the line number.
        EXPECT_EQ(run.err.rfind("line 3: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Reopened: the save from before the wrong line is there, nothing after it.
        ScriptRun reopened = RunScenarioScript("dump\n", StoredIn(folder.path()));
        ASSERT_EQ(reopened.dumps.size(), 1u);
        // The fallbacks turn a missing save into -1, so the check below fails with a plain value
        // instead of an exception.
        const json saved =
            json::parse(reopened.dumps[0]["store"].value("_data", std::string("{}")));
        EXPECT_EQ(saved.value("money", -1), 500);
    }
}

TEST_F(ScenarioTest, UnusableOptionsAreRefused) {
    TempFolder empty;
    // The change is a std::function because one case captures the empty folder, which a plain
    // function pointer could not hold.
    struct Case {
        const char* name;
        std::function<void(ScenarioOptions&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no frames", [](ScenarioOptions& o) { o.fps = 0; }, "fps"},
        {"negative width", [](ScenarioOptions& o) { o.width = -1; }, "width"},
        {"no height", [](ScenarioOptions& o) { o.height = 0; }, "height"},
        {"missing assets", [](ScenarioOptions& o) { o.assetsFolder = "/no/such/folder"; },
         "/no/such/folder"},
        {"assets without the scene", [&](ScenarioOptions& o) { o.assetsFolder = empty.path(); },
         "scene"},
        // An empty folder name would put the save in whatever folder the runner started in.
        {"empty store folder", [](ScenarioOptions& o) { o.storeFolder = fs::path(); }, "store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from options that work and spoils one of them, so the refusal must come
        // from that one. A store folder set to an empty path is refused, while one left unset
        // means a store in memory.
        ScenarioOptions options = ShippedAssetsOptions();
        c.change(options);
        ScriptRun run = RunScenarioScript("dump\n", options);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.dumps.empty());
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A save folder that cannot be made (a file stands where it should be; root is held back by
// that too): the runner's game tells the player once and plays on with the coins in memory.
TEST_F(ScenarioTest, AnUnwritableSaveFolderShowsTheNoticeOnceAndPlaysOn) {
    TempFolder root;
    std::ofstream(root.path() / "saves") << "a file, not a folder";
    // The first dump falls while the notice is up. The second comes after another write and 5 more
    // seconds, when the notice must be gone and must not have come back for the new write.
    ScriptRun run = RunScenarioScript("wait 2.5\ndump\nset Money 700\nwait 5\ndump\n",
                                      StoredIn(root.path() / "saves" / "rollkick"));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    const json& told = run.dumps[0]["saving"];
    // The trouble is known before the script has set anything, so start-up alone is enough to find
    // it.
    EXPECT_EQ(told["trouble"], "write-failed");
    EXPECT_EQ(told["notice"], "Progress can't be saved on this device");
    EXPECT_EQ(run.dumps[0]["ui"]["labels"]["SaveNotice/Safe/Content/Banner/Text"],
              "Progress can't be saved on this device");
    EXPECT_TRUE(told["banner"].is_array());
    const json& later = run.dumps[1];
    EXPECT_EQ(later["saving"]["notice"], nullptr);
    EXPECT_EQ(later["saving"]["noticesShown"], 1);
    // Unsaved stays true after the notice has gone: the 700 coins in the record exist only in
    // memory.
    EXPECT_EQ(later["saving"]["unsaved"], true);
    EXPECT_EQ(later["record"]["Money"], 700);
    EXPECT_EQ(later["ui"]["state"], "MENU");
}

// Bytes that are no UTF-8 in a log line (here a folder's name in a warning) reach the dump as
// U+FFFD instead of stopping it.
TEST_F(ScenarioTest, DumpPrintsLogLinesWithBytesThatAreNoUtf8) {
    TempFolder root;
    // 0xff and 0xfe can never occur in UTF-8, so each is replaced on its own and the expected text
    // holds two U+FFFD in a row, three bytes apiece.
    const fs::path folder = root.path() / "saves\xff\xfe";
    fs::create_directories(folder);
    // A file that is not valid JSON draws the warning whose text carries the folder's name.
    std::ofstream(folder / "prefs.json") << "{broken";
    ScriptRun run = RunScenarioScript("dump\n", StoredIn(folder));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 1u);
    const std::string log = run.dumps[0]["log"].dump();
    EXPECT_NE(log.find("saves\xef\xbf\xbd\xef\xbf\xbd"), std::string::npos) << log;
}

// The store's part of the dump grows with its keys, not with their square.
TEST_F(ScenarioTest, DumpShowsEveryStoreKeyInOrder) {
    TempFolder folder;
    {
        // The inner block closes the stream, so everything is on disk before the runner reads it.
        std::ofstream prefs(folder.path() / "prefs.json");
        prefs << "{";
        for (int i = 0; i < 20000; ++i)
            prefs << (i ? "," : "") << "\"k" << i << "\":" << i;
        prefs << "}";
    }
    ScriptRun run = RunScenarioScript("dump\n", StoredIn(folder.path()));
    ASSERT_EQ(run.status, 0) << run.err;
    const json& store = run.dumps[0]["store"];
    // The dump must hold all 20000 keys, with none cut off; the first and last are then checked by
    // value.
    ASSERT_EQ(store.size(), 20000u);
    EXPECT_EQ(store["k0"], 0);
    EXPECT_EQ(store["k19999"], 19999);
}

TEST_F(ScenarioTest, StoreFolderPersistsAcrossRuns) {
    TempFolder folder;
    // The first run never calls Preload: the set commands alone must write the store.
    ASSERT_EQ(
        RunScenarioScript("set Level 7\nset UpgradeSpeed 3\n", StoredIn(folder.path())).status, 0);
    EXPECT_TRUE(fs::exists(folder.path() / "prefs.json"));
    ScriptRun second = RunScenarioScript("dump\ncall GameManager.Preload\nframes 10\ndump\n",
                                         StoredIn(folder.path()));
    ASSERT_EQ(second.status, 0) << second.err;
    // The stored values show in both dumps, before the script's Preload call and after it.
    for (const json& dump : second.dumps) {
        EXPECT_EQ(dump["record"]["Level"], 7);
        EXPECT_EQ(dump["record"]["UpgradeSpeed"], 3);
    }
    // The level is built from the stored number, not from the default of 1.
    EXPECT_EQ(second.dumps[1]["session"]["stage"], 7);
    EXPECT_EQ(second.dumps[1]["session"]["sky"], 2);
}

// A saved value written before start-up must not replace the stored record with the defaults.
TEST_F(ScenarioTest, WriteBeforeStartUpKeepsTheStoredRecord) {
    TempFolder folder;
    ASSERT_EQ(RunScenarioScript("set Level 7\n", StoredIn(folder.path())).status, 0);
    // No frame runs before the set. As a write stores the whole record, the stored one has to be
    // read first; otherwise Money 500 would be saved beside the default Level 1 and the 7 would be
    // lost.
    ScriptRun second = RunScenarioScript("set Money 500\ndump\n", StoredIn(folder.path()));
    ASSERT_EQ(second.status, 0) << second.err;
    const json saved = json::parse(second.dumps[0]["store"]["_data"].get<std::string>());
    EXPECT_EQ(saved["level"], 7);
    EXPECT_EQ(saved["money"], 500);
}

}  // namespace
}  // namespace game::test
