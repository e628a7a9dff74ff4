// A stage that comes over the network, seen from the screens: the transition's "Connecting..."
// while it is on its way, the unavailable card and its Retry when it stays away, and no run ever
// started without a whole level. Stage 2 is left out of a copy of the game's assets and served
// by a fake fetcher instead, as the web page's stages are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/resources/fetch_retry.h"
#include "game/level/player_control.h"
#include "game/sim/game_dump.h"
#include "game/sim/scenario_ui.h"
#include "tests/game/screens_fixture.h"
#include "tests/support/fake_fetcher.h"
#include "tests/support/temp_folder.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStage2 = "Prefabs/Stages/Stage2.json";

// The game's assets made of links, without stage 2; removed with the object.
class AssetsWithoutStage2 {
public:
    AssetsWithoutStage2() {
        root_ = fs::temp_directory_path() / ("rollkick_no_stage2_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        const fs::path stages = root_ / "Prefabs" / "Stages";
        fs::create_directories(stages);
        for (const auto& entry : fs::directory_iterator(kAssets)) {
            if (entry.path().filename() != "Prefabs")
                fs::create_directory_symlink(entry.path(), root_ / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(kAssets / "Prefabs")) {
            if (entry.path().filename() != "Stages")
                fs::create_directory_symlink(entry.path(),
                                             root_ / "Prefabs" / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(kAssets / "Prefabs" / "Stages")) {
            if (entry.path().filename() != "Stage2.json")
                fs::create_symlink(entry.path(), stages / entry.path().filename());
        }
    }
    ~AssetsWithoutStage2() { fs::remove_all(root_); }
    const fs::path& path() const { return root_; }

private:
    fs::path root_;
};

class StageWaitTest : public ScreensFixture {
protected:
    // Starts the game on a record at `level`, with stage 2 only on the fake server.
    void StartOn(int level, bool tutorial = false) {
        std::ifstream whole(kAssets / kStage2);
        server_->files[kStage2] = std::string(std::istreambuf_iterator<char>(whole), {});
        EngineSetup setup;
        setup.assets = assets_.path();
        setup.stored = {{"_data", "{\"level\":" + std::to_string(level) +
                                      ",\"tutorial\":" + (tutorial ? "true" : "false") + "}"}};
        StartEngine(setup);
        engine().resources().AddRoot(landing_.path());
        engine().resources().SetFetcher(std::make_unique<test_support::FakeFetcher>(server_));
        StartUp();
        cover_ = screens().uiTransition.get();
    }
    bool InFlight() { return server_->inFlight.count(kStage2) > 0; }
    void Answer(bool ok) { server_->Arrive(kStage2, landing_, ok); }
    // Fails every try of stage 2 as it is asked, until the build gives up on it.
    void FailEveryTry() {
        ASSERT_TRUE(RunUntil([&] { return InFlight(); }, 60));
        ASSERT_TRUE(RunUntil(
            [&] {
                if (InFlight()) Answer(false);
                return !manager().BuildUnderWay();
            },
            60 * 30));
    }
    bool Covering() { return cover_->object().activeSelf(); }
    bool ConnectingShown() { return cover_->connecting && cover_->connecting->activeInHierarchy(); }
    bool CardShown() { return cover_->unavailable && cover_->unavailable->activeInHierarchy(); }
    nlohmann::ordered_json LevelBuildDump() { return GameDump().Take(engine())["levelBuild"]; }

    AssetsWithoutStage2 assets_;
    test_support::TempFolder landing_;
    std::shared_ptr<test_support::FakeFetcher::Server> server_ =
        std::make_shared<test_support::FakeFetcher::Server>();
    UITransition* cover_ = nullptr;
};

TEST_F(StageWaitTest, ASlowStageShowsConnectingAndTheRunStartsWhenItArrives) {
    StartOn(1);
    GameManager& gm = manager();
    gm.SetLevel(2);
    screens().StartTransition(0.0f, true);  // the lose screen's retry, say
    ASSERT_TRUE(RunUntil([&] { return InFlight(); }));
    // A moment's wait shows nothing; a longer one says so under the logo.
    RunFrames(6);
    EXPECT_FALSE(ConnectingShown());
    ASSERT_TRUE(RunUntil([&] { return ConnectingShown(); }, 30));
    EXPECT_EQ(LevelBuildDump()["state"], "waiting");
    EXPECT_EQ(LevelBuildDump()["stage"], 2);
    const nlohmann::ordered_json labels = UiJson(engine())["labels"];
    EXPECT_EQ(labels.value("Transition/Safe/Connecting", ""), "Connecting...");
    // Any length of wait: the cover stays and nothing starts.
    RunFrames(120);
    EXPECT_TRUE(Covering());
    EXPECT_FALSE(gm.IsGameplay);
    EXPECT_FALSE(CardShown());

    Answer(true);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_FALSE(ConnectingShown());
    EXPECT_EQ(gm.builtStage, 2);
    EXPECT_TRUE(gm.IsGameplay);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    EXPECT_EQ(LevelBuildDump()["state"], "ready");
}

TEST_F(StageWaitTest, AStageThatStaysAwayIsToldWithRetryWhichBuildsWhenItIsBack) {
    StartOn(1);
    GameManager& gm = manager();
    gm.SetLevel(2);
    screens().StartTransition(0.0f, true);
    FailEveryTry();
    EXPECT_EQ(server_->asked.size(), 1u + engine::FetchRetry().retries());
    ASSERT_TRUE(RunUntil([&] { return CardShown(); }, 2));
    EXPECT_FALSE(ConnectingShown()) << "the card replaces the line in the frame it shows";
    EXPECT_TRUE(Covering());
    EXPECT_FALSE(gm.IsGameplay);
    EXPECT_EQ(gm.LevelController.get(), nullptr);
    EXPECT_EQ(LevelBuildDump()["state"], "unavailable");
    EXPECT_EQ(LevelBuildDump()["fetchFailures"], 1 + engine::FetchRetry().retries());
    EXPECT_EQ(log.Errors(), 0) << "the network failing is no fault of the game's";
    // The card stays for as long as nobody answers it.
    RunFrames(300);
    EXPECT_TRUE(CardShown());
    EXPECT_FALSE(gm.IsGameplay);

    // Retry asks again at once and waits again; the stage comes this time.
    const size_t asked = server_->asked.size();
    Tap("Transition/Retry");
    EXPECT_TRUE(RunUntil([&] { return !CardShown(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return InFlight(); }, 10));
    EXPECT_EQ(server_->asked.size(), asked + 1);
    ASSERT_TRUE(RunUntil([&] { return ConnectingShown(); }, 60));
    Answer(true);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_EQ(gm.builtStage, 2);
    EXPECT_TRUE(gm.IsGameplay);
    EXPECT_NE(gm.LevelController->playerControl.get(), nullptr);
}

TEST_F(StageWaitTest, PlayOnTheMenuWithoutALevelBuildsItFirst) {
    // The start-up's build waits for stage 2 behind the menu, and is still waiting.
    StartOn(2);
    GameManager& gm = manager();
    EXPECT_FALSE(gm.LevelReady());
    EXPECT_EQ(screens().currState, UISTATE::MENU);
    Tap("MainMenu/Play");
    RunFrames(1);
    EXPECT_FALSE(gm.IsGameplay) << "no run without a level";
    EXPECT_TRUE(Covering());
    ASSERT_TRUE(RunUntil([&] { return ConnectingShown(); }, 120));
    Answer(true);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_EQ(gm.builtStage, 2);
    EXPECT_TRUE(gm.IsGameplay);
    RunFrames(2);
    EXPECT_EQ(gm.LevelController->playerControl->state(), PlayerControl::State::Running);
    // The two builds (the start-up's and the transition's) left one stage.
    EXPECT_EQ(gm.objectParent->childCount(), 1u);
}

TEST_F(StageWaitTest, AFirstPlayWithoutALevelShowsTheTutorialOnceItIsBuilt) {
    StartOn(2, true);
    GameManager& gm = manager();
    Tap("MainMenu/Play");
    ASSERT_TRUE(RunUntil([&] { return InFlight() && Covering(); }, 60));
    Answer(true);
    ASSERT_TRUE(RunUntil([&] { return !Covering(); }));
    EXPECT_EQ(gm.builtStage, 2);
    EXPECT_FALSE(gm.IsGameplay) << "the tutorial's start begins the run";
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    Tap("Gameplay/Start");
    EXPECT_TRUE(gm.IsGameplay);
}

}  // namespace
}  // namespace game::test
