// Level builds: which stage and sky a level gets, the four physics steps of a build, replacing
// the previous stage, stages that are missing or have no LevelController, and stages fetched
// on demand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "engine/resources/fetch_retry.h"
#include "game/level/level_controller.h"
#include "game/level/player_follow.h"
#include "tests/game/game_fixture.h"
#include "tests/support/fake_fetcher.h"
#include "tests/support/temp_folder.h"

namespace game::test {
namespace {

TEST(SkyIndexForStage, ThreeStagesPerSkyRepeatingEveryFifteen) {
    struct Case {
        int firstStage;
        int lastStage;
        int sky;
    };
    const Case cases[] = {{1, 3, 0},   {4, 6, 1},   {7, 9, 2},   {10, 12, 3}, {13, 15, 4},
                          {16, 18, 0}, {19, 21, 1}, {46, 48, 0}, {49, 50, 1}};
    for (const Case& c : cases) {
        for (int stage = c.firstStage; stage <= c.lastStage; ++stage)
            EXPECT_EQ(GameManager::SkyIndexForStage(stage), c.sky) << "stage " << stage;
    }
}

class LevelBuildTest : public GameFixture {
protected:
    // Starts with a record on this level and builds it.
    void BootOnLevel(int level, uint64_t seed = 1) {
        EngineSetup setup;
        setup.stored = {{"_data", "{\"level\":" + std::to_string(level) + "}"}};
        setup.seed = seed;
        StartEngine(setup);
        Boot();
    }
    // Starts a build and runs frames until it has ended; the number of physics steps it took.
    uint64_t Rebuild() {
        GameManager& gm = manager();
        const uint64_t from = steps();
        engine::RoutineHandle build = gm.StartRoutine(gm.LoadLevel());
        EXPECT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(build); }));
        return steps() - from;
    }
    // Runs frames until one more physics step has been taken.
    void RunOneStep() {
        const uint64_t from = steps();
        ASSERT_TRUE(RunUntil([&] { return steps() > from; }, 10));
        ASSERT_EQ(steps(), from + 1);
    }
};

TEST_F(LevelBuildTest, LevelsUpToFiftyBuildTheirOwnStageAndSky) {
    struct Case {
        int level;
        int sky;
    };
    for (const Case& c : {Case{1, 0}, Case{4, 1}, Case{15, 4}, Case{16, 0}, Case{50, 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        BootOnLevel(c.level);
        EXPECT_EQ(manager().builtStage, c.level);
        EXPECT_EQ(manager().appliedSky, c.sky);
        EXPECT_EQ(engine().renderSettings().sky->name, manager().skybox[c.sky].name);
        ASSERT_NE(manager().environment.get(), nullptr);
        EXPECT_EQ(manager().environment->name(), "Stage" + std::to_string(c.level));
    }
}

TEST_F(LevelBuildTest, LevelsPastFiftyDrawAStageBelowFiftyAtEveryBuild) {
    std::set<int> seen;
    for (uint64_t seed : {1u, 2u, 3u, 42u}) {
        BootOnLevel(51, seed);
        for (int build = 0; build < 40; ++build) {
            ASSERT_TRUE(manager().builtStage.has_value());
            const int stage = *manager().builtStage;
            ASSERT_GE(stage, 1);
            ASSERT_LE(stage, 49);
            EXPECT_EQ(manager().appliedSky, GameManager::SkyIndexForStage(stage));
            seen.insert(stage);
            Rebuild();
        }
    }
    // Drawn afresh each time: 160 draws from 49 stages cover many of them.
    EXPECT_GT(seen.size(), 30u);
    EXPECT_EQ(seen.count(50), 0u);
}

TEST_F(LevelBuildTest, ABuildTakesFourPhysicsSteps) {
    BootOnLevel(1);
    EXPECT_EQ(Rebuild(), 4u);
}

TEST_F(LevelBuildTest, BuildStepsInOrder) {
    BootOnLevel(1);
    GameManager& gm = manager();
    gm.SetLevel(5);
    gm.IsGameplay = true;
    gm.TempMoney = 12;
    gm.Multiplier = 3.0f;
    const engine::ObjectRef oldStage = gm.environment;
    gm.StartRoutine(gm.LoadLevel());
    // Step 0, at once: the level's session values reset, the old stage marked for destruction.
    EXPECT_FALSE(gm.IsGameplay);
    EXPECT_EQ(gm.TempMoney, 0);
    EXPECT_EQ(gm.Multiplier, 1.0f);
    ASSERT_NE(oldStage.get(), nullptr);
    EXPECT_TRUE(oldStage->destroyPending());
    EXPECT_EQ(gm.environment, oldStage);

    RunOneStep();  // step 1: the new stage, placed once the old one is gone
    EXPECT_EQ(oldStage.get(), nullptr);
    ASSERT_NE(gm.environment.get(), nullptr);
    EXPECT_EQ(gm.environment->name(), "Stage5");
    EXPECT_EQ(gm.appliedSky, 0);  // still the sky of stage 1

    RunOneStep();  // step 2: sky, controller and player
    EXPECT_EQ(gm.appliedSky, 1);
    ASSERT_NE(gm.LevelController.get(), nullptr);
    EXPECT_EQ(&gm.LevelController->object(), gm.environment.get());
    ASSERT_NE(gm.player.get(), nullptr);
    EXPECT_EQ(gm.LevelController->playerFollow.get(), nullptr);

    RunOneStep();  // step 3: the controller finds its parts
    EXPECT_NE(gm.LevelController->playerFollow.get(), nullptr);
    EXPECT_NE(gm.LevelController->finish.get(), nullptr);
}

TEST_F(LevelBuildTest, RebuildNeverHasTwoStagesLive) {
    BootOnLevel(1);
    // Even at a low frame rate, where a frame may hold two physics steps, the old stage is gone
    // before the new one is placed.
    for (double frame : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 20.0}) {
        SCOPED_TRACE(frame);
        GameManager& gm = manager();
        const engine::ObjectRef oldStage = gm.environment;
        gm.StartRoutine(gm.LoadLevel());
        for (int i = 0; i < 20; ++i) {
            engine().RunFrame(frame);
            int stages = 0;
            for (engine::Object* child : gm.objectParent->children())
                stages += child->destroyPending() ? 0 : 1;
            EXPECT_LE(stages, 1);
            if (gm.environment.id() != oldStage.id()) {
                EXPECT_TRUE(oldStage.get() == nullptr || oldStage->destroyPending());
            }
        }
        EXPECT_EQ(gm.objectParent->childCount(), 1u);
    }
}

TEST_F(LevelBuildTest, AReplacedStageLeavesNothingBehind) {
    BootOnLevel(3);
    const size_t objects = scene().ObjectCount();
    for (int i = 0; i < 3; ++i)
        Rebuild();
    RunFrames(1);
    EXPECT_EQ(scene().ObjectCount(), objects);
}

// Stages from the test assets: 1 is whole, 2 has no LevelController, 3 does not exist.
class BrokenStageTest : public LevelBuildTest {
protected:
    void BootOnBrokenLevel(int level) {
        EngineSetup setup;
        setup.assets = kTestData / "stages";
        setup.stored = {{"_data", "{\"level\":" + std::to_string(level) + "}"}};
        StartEngine(setup);
        Boot();
    }
};

TEST_F(BrokenStageTest, WholeStageBuilds) {
    BootOnBrokenLevel(1);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(manager().builtStage, 1);
    EXPECT_NE(manager().LevelController.get(), nullptr);
}

TEST_F(BrokenStageTest, MissingStageLogsAndEndsTheBuild) {
    BootOnBrokenLevel(3);
    EXPECT_EQ(log.Errors("Prefabs/Stages/Stage3"), 1);
    GameManager& gm = manager();
    EXPECT_FALSE(gm.builtStage.has_value());
    EXPECT_FALSE(gm.appliedSky.has_value());
    EXPECT_EQ(gm.environment.get(), nullptr);
    EXPECT_EQ(gm.LevelController.get(), nullptr);
    EXPECT_EQ(gm.objectParent->childCount(), 0u);
    // The rest of the game carries on: the record and a later build are unaffected.
    EXPECT_EQ(gm.Level(), 3);
    gm.SetLevel(1);
    EXPECT_EQ(Rebuild(), 4u);
    EXPECT_EQ(gm.builtStage, 1);
    EXPECT_NE(gm.LevelController.get(), nullptr);
}

TEST_F(BrokenStageTest, StageWithoutControllerLogsAndEndsTheBuild) {
    BootOnBrokenLevel(2);
    EXPECT_EQ(log.Errors("LevelController"), 1);
    GameManager& gm = manager();
    EXPECT_EQ(gm.LevelController.get(), nullptr);
    EXPECT_EQ(gm.player.get(), nullptr);
    EXPECT_EQ(gm.Player.get(), nullptr);
    // A later build replaces the stage that was placed.
    gm.SetLevel(1);
    Rebuild();
    RunFrames(1);
    ASSERT_EQ(gm.objectParent->childCount(), 1u);
    EXPECT_EQ(gm.objectParent->child(0)->name(), "Stage1");
    EXPECT_NE(gm.LevelController.get(), nullptr);
}

// A stage that no root holds comes through the resources' fetcher, as the web page's stages do:
// the build waits for it, and a stage that cannot be fetched ends the build as a missing one.
class FetchedStageTest : public BrokenStageTest {
protected:
    void SetUp() override {
        BrokenStageTest::SetUp();
        std::ifstream whole(kTestData / "stages" / kStage1);
        server_->files[kStage3] = std::string(std::istreambuf_iterator<char>(whole), {});
        EngineSetup setup;
        setup.assets = kTestData / "stages";
        setup.stored = {{"_data", R"({"level":3})"}};
        StartEngine(setup);
        engine().resources().AddRoot(landing_.path());
        engine().resources().SetFetcher(std::make_unique<test_support::FakeFetcher>(server_));
        LoadScene();
        manager().StartRoutine(manager().Preload());
    }

    static constexpr const char* kStage1 = "Prefabs/Stages/Stage1.json";
    static constexpr const char* kStage3 = "Prefabs/Stages/Stage3.json";
    std::shared_ptr<test_support::FakeFetcher::Server> server_ =
        std::make_shared<test_support::FakeFetcher::Server>();
    test_support::TempFolder landing_;
};

TEST_F(FetchedStageTest, TheBuildWaitsForTheStageToArrive) {
    RunFrames(120);
    EXPECT_EQ(server_->asked, std::vector<std::string>{kStage3});
    GameManager& gm = manager();
    EXPECT_FALSE(gm.builtStage.has_value());
    EXPECT_EQ(gm.environment.get(), nullptr);
    EXPECT_EQ(log.Errors(), 0);

    server_->Arrive(kStage3, landing_);
    RunUntilBuilt();
    EXPECT_EQ(gm.builtStage, 3);
    EXPECT_NE(gm.LevelController.get(), nullptr);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(FetchedStageTest, AStageThatStaysAwayThroughTheRetriesLeavesTheLevelUnavailable) {
    GameManager& gm = manager();
    size_t tries = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (server_->inFlight.count(kStage3)) {
                ++tries;
                server_->Arrive(kStage3, landing_, false);
            }
            return !gm.BuildUnderWay();
        },
        60 * 30));
    EXPECT_EQ(tries, 1u + engine::FetchRetry().retries());
    EXPECT_EQ(gm.buildState(), GameManager::BuildState::Unavailable);
    EXPECT_FALSE(gm.LevelReady());
    EXPECT_FALSE(gm.builtStage.has_value());
    EXPECT_EQ(gm.LevelController.get(), nullptr);
    // The network letting the game down is said, not logged as the game's fault.
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_GE(log.Warnings("could not be fetched"), 1);
    // The next build asks again, and a stage that is there builds as ever.
    gm.SetLevel(1);
    EXPECT_EQ(Rebuild(), 4u);
    EXPECT_EQ(gm.builtStage, 1);
    EXPECT_TRUE(gm.LevelReady());
}

TEST_F(FetchedStageTest, AStageThatComesOnARetryBuilds) {
    GameManager& gm = manager();
    RunFrames(5);
    server_->Arrive(kStage3, landing_, false);
    RunFrames(2);
    EXPECT_EQ(gm.buildState(), GameManager::BuildState::Waiting);
    EXPECT_EQ(gm.StageFetchFailures(), 1);
    // The network is back by the retry, half a second later.
    ASSERT_TRUE(RunUntil([&] { return server_->inFlight.count(kStage3) > 0; }, 40));
    server_->Arrive(kStage3, landing_);
    ASSERT_TRUE(RunUntil([&] { return gm.LevelReady(); }));
    EXPECT_EQ(gm.builtStage, 3);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(FetchedStageTest, ALaterBuildTakesOverOneStillWaiting) {
    GameManager& gm = manager();
    RunFrames(5);
    engine::RoutineHandle second = gm.StartRoutine(gm.LoadLevel());
    RunFrames(5);
    EXPECT_EQ(server_->asked.size(), 1u) << "both wait for the one fetch";
    server_->Arrive(kStage3, landing_);
    ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(second); }));
    RunFrames(10);
    EXPECT_TRUE(gm.LevelReady());
    ASSERT_EQ(gm.objectParent->childCount(), 1u) << "one stage, placed once";
    EXPECT_EQ(gm.builtStage, 3);
}

}  // namespace
}  // namespace game::test
