// GameManager: the camera fit, start-up on a fresh or a stored record, the saved properties and
// the skin-ownership keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "game/level/level_controller.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Expected vertical view angle, in degrees, for a screen of the given width over height.
struct FovCase {
    float aspect;
    float vertical;
};
// The angles follow 2 * atan(tan(half the horizontal angle) / aspect). At 0.75, tan 20 degrees is
// 0.36397, divided by 0.75 gives 0.48529, whose arctangent is 25.887 degrees, so the whole angle
// is 51.774. A square screen gives the forty degrees back unchanged.
const FovCase kFovCases[] = {{1.0f, 40.0f}, {0.75f, 51.774f}, {0.5625f, 65.810f}};

TEST(VerticalFov, FitsFortyDegreesAcross) {
    for (const FovCase& c : kFovCases) {
        EXPECT_NEAR(GameManager::VerticalFov(40.0f, c.aspect), c.vertical, 1e-3) << c.aspect;
    }
}

using GameManagerTest = GameFixture;

// Unlike the static VerticalFov, this one needs a placed manager: the same angle comes back as the
// result and stays behind in baseFov.
TEST_F(GameManagerTest, CalcVertivalFovAlsoStoresTheBaseFov) {
    LoadScene();
    EXPECT_NEAR(manager().CalcVertivalFOV(40.0f, 0.75f), 51.774f, 1e-3);
    EXPECT_NEAR(manager().baseFov, 51.774f, 1e-3);
}

TEST(ScreenFov, ShowsFortyDegreesAcrossAndNeverLessUprightThanA916Phone) {
    // Narrower than 9:16: forty degrees across decides; wider: the upright phone's height.
    for (const FovCase& c : {FovCase{0.4621f, 76.451f}, FovCase{0.5625f, 65.810f},
                             FovCase{0.75f, 65.810f}, FovCase{2.1641f, 65.810f}}) {
        EXPECT_NEAR(GameManager::ScreenFov(40.0f, c.aspect), c.vertical, 1e-3) << c.aspect;
    }
}

// Neither Preload nor a level build runs here, so the fit has to come from placing the scene and
// its first frame alone.
TEST_F(GameManagerTest, CameraIsFittedToTheScreenAtActivation) {
    struct ScreenCase {
        int width;
        int height;
        float vertical;
    };
    // The square screen tells the two fits apart: forty degrees across would give 40, the lower
    // limit gives 65.810. The tall one has an aspect of 1170 / 2532 = 0.46209 and lies beyond the
    // limit.
    for (const ScreenCase& c : {ScreenCase{1080, 1920, 65.810f}, ScreenCase{1080, 1080, 65.810f},
                                ScreenCase{1170, 2532, 76.453f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EngineSetup setup;
        setup.width = c.width;
        setup.height = c.height;
        // The null platform takes its size when it is constructed, so each screen needs an engine
        // of its own.
        StartEngine(setup);
        LoadScene();
        RunFrames(1);
        EXPECT_NEAR(manager().baseFov, c.vertical, 1e-3);
        ASSERT_NE(manager().cam.get(), nullptr);
        // Compared exactly, because the camera must carry the very value kept in baseFov, not one
        // worked out again.
        EXPECT_EQ(manager().cam->fieldOfView, manager().baseFov);
    }
}

TEST_F(GameManagerTest, FirstRunStartsOnLevelOneWithTheDefaults) {
    // The game flow's own start-up (the shop's, later on, puts the skin in use on and saves it).
    LoadScene();
    // Boot() would go on through the screens' start-up and store a record, which would break the
    // checks for an empty store below.
    BuildFirstLevel();
    GameManager& gm = manager();
    EXPECT_EQ(gm.Level(), 1);
    EXPECT_EQ(gm.builtStage, 1);
    EXPECT_EQ(gm.appliedSky, 0);
    EXPECT_TRUE(gm.skinBought[0]);
    // Skin 0 is the only one owned without any stored key.
    for (int i = 1; i < GameManager::kSkinCount; ++i)
        EXPECT_FALSE(gm.skinBought[i]) << i;
    EXPECT_EQ(gm.SkinUsed(), 0);
    EXPECT_EQ(gm.Money(), 100);
    EXPECT_EQ(gm.WinLevel(), 0);
    EXPECT_TRUE(gm.Tutorial());
    // Nothing is stored until a value is first changed.
    EXPECT_TRUE(store().Entries().empty());
    EXPECT_EQ(backend().SaveAttempts(), 0);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(GameManagerTest, StartUpConfiguresTheDevice) {
    LoadScene();
    // No frame is run before the checks, so the settings must be made in the part of Preload that
    // StartRoutine runs at once, before the routine first waits.
    manager().StartRoutine(manager().Preload());
    EXPECT_EQ(platform().TargetFrameRate(), 60);
    EXPECT_FALSE(platform().MultiTouchEnabled());
    EXPECT_EQ(platform().SleepTimeout(), engine::Platform::kNeverSleep);
}

// The record names only three fields and one skin has a key, so start-up has to cope with a
// partial record. The stage built must follow the stored level, not the default 1.
TEST_F(GameManagerTest, StartUpReadsTheStoredRecordAndOwnership) {
    StartEngine(
        {.stored = {{"_data", R"({"level":7,"money":40,"skinUsed":0})"}, {"SaveSkinBought3", 1}}});
    Boot();
    EXPECT_EQ(manager().Level(), 7);
    EXPECT_EQ(manager().Money(), 40);
    EXPECT_EQ(manager().builtStage, 7);
    EXPECT_TRUE(manager().skinBought[0]);
    EXPECT_TRUE(manager().skinBought[3]);
}

TEST_F(GameManagerTest, BuiltLevelIsWiredUp) {
    Boot();
    GameManager& gm = manager();
    LevelController* level = gm.LevelController.get();
    ASSERT_NE(level, nullptr);
    // The level's controller sits on the environment object itself, and the ball's object hangs
    // directly below it, so both belong to the same subtree under objectParent.
    EXPECT_EQ(&level->object(), gm.environment.get());
    EXPECT_EQ(gm.environment->parent(), gm.objectParent.get());
    ASSERT_NE(gm.player.get(), nullptr);
    EXPECT_EQ(gm.player->parent(), &level->object());
    EXPECT_NE(level->playerFollow.get(), nullptr);
    EXPECT_NE(level->playerControl.get(), nullptr);
    ASSERT_NE(level->finish.get(), nullptr);
    // The ball swapped in for the used skin is the one the game follows.
    ASSERT_NE(gm.Player.get(), nullptr);
    EXPECT_EQ(level->playerControl->object().id(), gm.Player->id());
}

TEST_F(GameManagerTest, ProgressIsBallOverFinishDepth) {
    Boot();
    GameManager& gm = manager();
    ASSERT_NE(gm.Player.get(), nullptr);
    const float finishZ = gm.LevelController->finish->transform().position().z;
    // The finish depth is the divisor of the progress, so a finish at or behind zero would make
    // the ratios below meaningless.
    ASSERT_GT(finishZ, 0.0f);
    glm::vec3 at = gm.Player->transform().position();
    // Only the depth is changed; x and y keep the ball's own values. A quarter of the finish depth
    // must read as 0.25.
    at.z = finishZ * 0.25f;
    gm.Player->transform().SetPosition(at);
    EXPECT_FLOAT_EQ(gm.Progress(), 0.25f);
    at.z = finishZ * 1.5f;  // no clamping past the line
    gm.Player->transform().SetPosition(at);
    EXPECT_FLOAT_EQ(gm.Progress(), 1.5f);
}

TEST_F(GameManagerTest, ChangeSkinFindsTheNewBallAFrameLater) {
    Boot();
    GameManager& gm = manager();
    LevelController& level = *gm.LevelController.get();
    // A reference rather than a raw pointer, since the old ball is destroyed during the test and
    // the reference then reads as null.
    engine::ObjectRef oldBall = gm.Player;
    level.ChangeSkin(2);
    // The manager points at the new ball straight away, while the removal of the old one and the
    // level's link to the new controller are checked only after a frame.
    ASSERT_NE(gm.Player.get(), nullptr);
    EXPECT_NE(gm.Player.id(), oldBall.id());
    RunFrames(1);
    EXPECT_EQ(oldBall.get(), nullptr);
    ASSERT_NE(level.playerControl.get(), nullptr);
    EXPECT_EQ(level.playerControl->object().id(), gm.Player->id());
}

TEST_F(GameManagerTest, FirstPropertyWriteStoresTheWholeRecord) {
    LoadScene();
    BuildFirstLevel();
    ASSERT_TRUE(store().Entries().empty());
    manager().SetMoney(500);
    std::string expected = kDefaultRecord;
    // The 11 characters replaced are the length of "money":100 with its quotes. Comparing the
    // whole text also pins the order of the fields and the defaults of those not written.
    expected.replace(expected.find("\"money\":100"), 11, "\"money\":500");
    EXPECT_EQ(store().GetString("_data"), expected);
    // The live store and the backend's last save are checked separately: a value could be set in
    // memory without reaching the backend.
    EXPECT_EQ(std::get<std::string>(backend().LastSaved().at("_data")), expected);
}

// Every saved property writes its own record field and saves at once.
TEST_F(GameManagerTest, EverySavedPropertySavesItsField) {
    struct Case {
        const char* field;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*write)(GameManager&);
        const char* stored;
    };
    // Every value written differs from the field's default, so the expected text cannot be there
    // before its own write.
    const Case cases[] = {
        {"sound", [](GameManager& m) { m.SetSound(false); }, "\"sound\":false"},
        {"vibrate", [](GameManager& m) { m.SetVibrate(false); }, "\"vibrate\":false"},
        {"BGM", [](GameManager& m) { m.SetBGM(false); }, "\"BGM\":false"},
        {"tutorial", [](GameManager& m) { m.SetTutorial(false); }, "\"tutorial\":false"},
        {"skinUsed", [](GameManager& m) { m.SetSkinUsed(4); }, "\"skinUsed\":4"},
        {"totalSkin", [](GameManager& m) { m.SetTotalSkin(2); }, "\"totalSkin\":2"},
        {"treasureSkin", [](GameManager& m) { m.SetTreasureSkin(3); }, "\"treasureSkin\":3"},
        {"level", [](GameManager& m) { m.SetLevel(12); }, "\"level\":12"},
        {"winLevel", [](GameManager& m) { m.SetWinLevel(5); }, "\"winLevel\":5"},
        {"money", [](GameManager& m) { m.SetMoney(77); }, "\"money\":77"},
        {"upgradeSpeed", [](GameManager& m) { m.SetUpgradeSpeed(8); }, "\"upgradeSpeed\":8"},
        {"upgradeSize", [](GameManager& m) { m.SetUpgradeSize(9); }, "\"upgradeSize\":9"},
        {"upgradeWeight", [](GameManager& m) { m.SetUpgradeWeight(6); }, "\"upgradeWeight\":6"},
    };
    LoadScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // All cases share one engine and its saves add up, so each case counts from the number
        // just before its write.
        const int saves = backend().SaveCount();
        c.write(manager());
        EXPECT_EQ(backend().SaveCount(), saves + 1);
        const std::string saved = std::get<std::string>(backend().LastSaved().at("_data"));
        EXPECT_NE(saved.find(c.stored), std::string::npos) << saved;
    }
}

TEST_F(GameManagerTest, AddLatestLevelAdvancesBothCounters) {
    LoadScene();
    manager().AddLatestLevel();
    EXPECT_EQ(manager().Level(), 2);
    EXPECT_EQ(manager().WinLevel(), 1);
    // The two fields stand next to each other in the record, so one search checks both: level went
    // from 1 to 2 and winLevel from 0 to 1.
    EXPECT_NE(store().GetString("_data").find("\"level\":2,\"winLevel\":1"), std::string::npos);
}

TEST_F(GameManagerTest, SaveSkinBoughtWritesSixIntegerKeysWithoutFlushing) {
    LoadScene();
    manager().skinBought = {true, false, true, false, false, true};
    manager().SaveSkinBought();
    const int expected[] = {1, 0, 1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
        const std::string key = "SaveSkinBought" + std::to_string(i);
        ASSERT_TRUE(store().HasKey(key)) << key;
        EXPECT_EQ(std::get<int>(store().Entries().find(key)->second), expected[i]) << key;
    }
    EXPECT_EQ(store().Entries().size(), 6u);
    // The keys are in the store's memory only; nothing has asked the backend to save yet.
    EXPECT_EQ(backend().SaveAttempts(), 0);
    // The next record save takes them along.
    manager().SetMoney(1);
    EXPECT_EQ(std::get<int>(backend().LastSaved().at("SaveSkinBought5")), 1);
}

TEST_F(GameManagerTest, LoadSkinBoughtLeavesEntriesWithoutAKey) {
    StartEngine({.stored = {{"SaveSkinBought0", 0},
                            {"SaveSkinBought2", 1},
                            {"SaveSkinBought3", 2},
                            {"SaveSkinBought4", "1"}}});
    LoadScene();
    // Entries with a key start out opposite to the value they should load, so each must really be
    // read. Entries 1 and 5 start as true, so a loader that cleared missing keys would be noticed.
    manager().skinBought = {true, true, false, true, true, true};
    manager().LoadSkinBought();
    // 0: stored 0; 1: no key, kept; 2: stored 1; 3: only 1 means owned; 4: a text is no 1;
    // 5: no key, kept.
    const std::array<bool, 6> expected{false, true, true, false, false, true};
    EXPECT_EQ(manager().skinBought, expected);
}

// The stored flags deny skin 0 and skin 3, the one in use. Start-up must override both, yet leave
// skin 1 alone.
TEST_F(GameManagerTest, StartUpOwnsSkinZeroAndTheSkinInUseWhateverTheFlagsSay) {
    StartEngine({.stored = {{UserData::kKey, std::string(R"({"skinUsed":3})")},
                            {"SaveSkinBought0", 0},
                            {"SaveSkinBought3", 0}}});
    LoadScene();
    BuildFirstLevel();
    EXPECT_TRUE(manager().skinBought[0]);
    EXPECT_TRUE(manager().skinBought[3]);
    EXPECT_FALSE(manager().skinBought[1]);
    // One warning for each of the two flags that had to be corrected.
    EXPECT_EQ(log.Warnings("owned"), 2);
    // Reading the last save shows that the corrections were written out, not just made in
    // skinBought.
    EXPECT_EQ(std::get<int>(backend().LastSaved().at("SaveSkinBought0")), 1);
    EXPECT_EQ(std::get<int>(backend().LastSaved().at("SaveSkinBought3")), 1);
}

TEST_F(GameManagerTest, StartUpFinishesWhatTheLastRunLeftPendingInOneSave) {
    struct Case {
        const char* name;
        int money;
        int level;
        bool pendingWin;
        int pendingReward;
        int moneyAfter;
        int levelAfter;
    };
    // A win pays 100 + 337 = 437 and moves level 3 to 4. In the second case 168 of the 337 are
    // already in the 268 and the level has been counted, so only 169 are added. In the last one
    // both sums would overflow and stop at INT32_MAX instead.
    const Case cases[] = {
        {"a win", 100, 3, true, 337, 437, 4},
        {"a win counted, its coins half paid", 268, 4, false, 169, 437, 4},
        {"a loss", 100, 3, false, 25, 125, 3},
        {"at the top of the range", INT32_MAX - 10, INT32_MAX, true, 337, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // winLevel starts equal to level, so one expected value serves for both counters.
        nlohmann::json record = {{"money", c.money}, {"level", c.level}, {"winLevel", c.level}};
        std::map<std::string, engine::StoreValue> stored = {
            {UserData::kKey, record.dump()}, {UserData::kPendingRewardKey, c.pendingReward}};
        if (c.pendingWin) stored[UserData::kPendingWinKey] = 1;
        StartEngine({.stored = stored});
        LoadScene();
        BuildFirstLevel();
        GameManager& gm = manager();
        EXPECT_EQ(gm.Money(), c.moneyAfter);
        EXPECT_EQ(gm.Level(), c.levelAfter);
        EXPECT_EQ(gm.WinLevel(), c.levelAfter);
        EXPECT_EQ(gm.PendingReward(), 0);
        EXPECT_FALSE(gm.PendingWin());
        // One save carries the coins, the levels and the cleared marks together; with separate
        // saves, a stop in between could pay the reward twice or lose it.
        EXPECT_EQ(backend().SaveCount(), 1);
        // The finished marks are removed from the store, not kept as zeros.
        EXPECT_EQ(backend().LastSaved().count(UserData::kPendingRewardKey), 0u);
        EXPECT_EQ(backend().LastSaved().count(UserData::kPendingWinKey), 0u);
    }
}

TEST_F(GameManagerTest, ABatchOfChangesIsSavedOnceWhenTheLastBatchEnds) {
    LoadScene();
    GameManager& gm = manager();
    {
        // The batch holds back saves for as long as it lives, so the enclosing braces decide when
        // the save happens.
        GameManager::SaveBatch outer(gm);
        gm.SetMoney(5);
        {
            GameManager::SaveBatch inner(gm);
            gm.SetLevel(7);
        }
        // The inner batch has ended, but the outer one is still open and must go on holding back
        // the save.
        EXPECT_EQ(backend().SaveAttempts(), 0);
        gm.SetUpgradeSize(3);
    }
    EXPECT_EQ(backend().SaveCount(), 1);
    // winLevel and upgradeSpeed keep their defaults between the three changed fields, all in the
    // same saved record.
    EXPECT_NE(std::get<std::string>(backend().LastSaved().at(UserData::kKey))
                  .find(R"("level":7,"winLevel":0,"money":5,"upgradeSpeed":1,"upgradeSize":3)"),
              std::string::npos);
    { GameManager::SaveBatch nothing(gm); }
    EXPECT_EQ(backend().SaveAttempts(), 1);  // a batch that changed nothing saves nothing
}

TEST_F(GameManagerTest, CountersStopAtTheTopOfTheIntRange) {
    LoadScene();
    GameManager& gm = manager();
    gm.SetLevel(INT32_MAX);
    gm.SetWinLevel(INT32_MAX);
    gm.AddLatestLevel();
    EXPECT_EQ(gm.Level(), INT32_MAX);
    EXPECT_EQ(gm.WinLevel(), INT32_MAX);
    gm.SetMoney(INT32_MAX - 50);
    gm.BeginPayout(337);
    // The money has room for 50 of these 56 coins. It stops at INT32_MAX, yet the pending reward
    // still falls by the full 56, to 281, so the 6 that do not fit are not paid later.
    gm.CreditPending(56);
    EXPECT_EQ(gm.Money(), INT32_MAX);
    EXPECT_EQ(gm.PendingReward(), 337 - 56);
}

}  // namespace
}  // namespace game::test
