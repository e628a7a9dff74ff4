// The level's feedback: the kick's slow motion (real time, never fighting the pause), the
// camera's jolt at each smashed wall (the rig undisturbed), the pop-ups of multipliers and coins,
// and the celebration before the win screen (on a win only).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/render/world_text.h"
#include "game/level/camera_shake.h"
#include "game/level/kick_slow_motion.h"
#include "game/level/particle_manager.h"
#include "game/level/score_popup.h"
#include "game/level/wall.h"
#include "game/level/win_celebration.h"
#include "game/level/world_popup.h"
#include "game/ui/ui_pause.h"
#include "tests/game/menus_fixture.h"
#include "tests/game/play_fixture.h"
#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

// --- Slow motion -----------------------------------------------------------------------------

TEST(KickSlowMotionCurve, DipsHoldsThenEasesBackInSixtyFourths) {
    // Read once and reused below, so the whole hold is compared with the very value the dip starts
    // on.
    const float low = KickSlowMotion::CurveAt(0.0f);
    // Rounding to the nearest 64th moves a value by at most half a step, 1/128, so the low scale
    // itself need not be a whole number of 64ths.
    EXPECT_NEAR(low, KickSlowMotion::kLowScale, 1.0f / 128.0f);
    // Taken just short of the hold's end, so rounding of the time cannot tip the sample into the
    // ease.
    EXPECT_EQ(KickSlowMotion::CurveAt(KickSlowMotion::kHoldSeconds * 0.99f), low);
    EXPECT_EQ(KickSlowMotion::CurveAt(KickSlowMotion::kHoldSeconds + KickSlowMotion::kEaseSeconds),
              1.0f);
    // Starting from zero lets the first sample pass while still ruling out a negative share.
    float previous = 0.0f;
    for (float t = 0.0f; t < 1.0f; t += 0.01f) {
        const float share = KickSlowMotion::CurveAt(t);
        EXPECT_GE(share, previous) << t;
        // A share of 0.25 gives 16 here, a whole number. Sums of such fractions carry no rounding
        // error, which is what lets the lag be compared exactly in the next test.
        EXPECT_EQ(share * 64.0f, std::round(share * 64.0f)) << t;  // exact in binary
        previous = share;
    }
}

TEST(KickSlowMotionCurve, TheLastFrameRoundsTheLagToAWholeFrame) {
    struct Case {
        float lag;    // frames of game time lost so far
        float share;  // of the last frame
    };
    // A lag of 3.25 gets a share of 1.25 and falls back to 3, while 3.75 gets 0.75 and grows to 4.
    // The tie at 3.5 goes to the shorter frame, 0.5, and also ends on 4. The last case is a lag of
    // one 64th, caught up to zero.
    const Case cases[] = {
        {3.0f, 1.0f}, {3.25f, 1.25f}, {3.75f, 0.75f}, {3.5f, 0.5f}, {0.015625f, 1.015625f}};
    for (const Case& c : cases) {
        const float share = KickSlowMotion::CatchUpShare(c.lag);
        EXPECT_EQ(share, c.share) << c.lag;
        // A frame of real time adds one to the lag and its share of game time takes that much
        // away, so 3.25 + 1 - 1.25 = 3.
        const float after = c.lag + 1.0f - share;
        EXPECT_EQ(after, std::round(after)) << c.lag;
    }
}

using SlowMotionTest = PlayFixture;

// The frames' time scales from the kick until it is 1 again, and the clocks around them.
struct SlowMotionTrace {
    // Each scale is read before its frame runs, so the first entry is the scale in force at the
    // kick.
    std::vector<float> scales;
    double realSeconds = 0.0;  // from the kick to the scale's return to 1
    // The two clocks may already differ at the kick, so only the growth from lagBefore to lagAfter
    // tells what the slow motion cost.
    double lagBefore = 0.0;    // real minus game time at the kick
    double lagAfter = 0.0;
};

// Follows both clocks from the kick until full speed returns. Real time must match the length of
// the curve, while the wind-up and the rest watch must keep their game-time delays.
TEST_F(SlowMotionTest, TheKickSlowsTimeInRealTimeAndKeepsTheGameTimings) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->isFinish; }, 300));
    const double reached = engine().clock().time();
    ASSERT_TRUE(RunUntil([&] { return Ball()->lastKickForce.has_value(); }, 120));
    const engine::Clock& clock = engine().clock();
    // Both moments are seen only at the end of a frame, hence a tolerance of one and a half
    // frames.
    EXPECT_NEAR(clock.time() - reached, 1.33, 1.5 / 60.0);  // the wind-up in game seconds
    const double kickedReal = clock.realtime();
    const double kickedGame = clock.time();
    SlowMotionTrace trace;
    trace.lagBefore = clock.realtime() - clock.time();
    bool armed = false;
    // The second condition forces one pass even if the scale is 1 at the kick. That keeps front()
    // and min_element below off an empty vector, and a missing dip then fails the check of the
    // first scale.
    while (clock.timeScale() != 1.0f || trace.scales.empty()) {
        trace.scales.push_back(clock.timeScale());
        RunFrames(1);
        // The flag limits the timing check to the first frame on which checkFinish is seen set,
        // since it may stay set on later ones.
        if (!armed && Ball()->checkFinish) {
            armed = true;
            // The rest watch still starts 0.3 game seconds after the kick.
            EXPECT_NEAR(clock.time() - kickedGame, 0.3, 1.0 / 60.0);
        }
        // Bounds the loop, so a scale that stays below 1 fails the test instead of hanging it.
        ASSERT_LT(trace.scales.size(), 200u);
    }
    trace.realSeconds = clock.realtime() - kickedReal;
    trace.lagAfter = clock.realtime() - clock.time();

    EXPECT_NEAR(trace.scales.front(), KickSlowMotion::kLowScale, 0.01f);
    // A scale of zero would stop game time altogether, which is what hiding the app does, not the
    // slow motion.
    EXPECT_GT(*std::min_element(trace.scales.begin(), trace.scales.end()), 0.0f);
    // Hold and ease are lengths in real seconds, so they are compared with the real clock and not
    // with game time.
    const double length = KickSlowMotion::kHoldSeconds + KickSlowMotion::kEaseSeconds;
    EXPECT_NEAR(trace.realSeconds, length, 3.0 / 60.0);
    // It ended on a whole number of frames of game time, so the clock is in step again.
    const double lostFrames = (trace.lagAfter - trace.lagBefore) * 60.0;
    // A run with no dip would lose zero frames and pass the whole-number check below, so a real
    // loss is required first. A lag that grew by 0.2 seconds counts as 12 frames.
    EXPECT_GT(lostFrames, 5.0);
    EXPECT_NEAR(lostFrames, std::round(lostFrames), 1e-6);
    RunFrames(30);
    EXPECT_EQ(clock.timeScale(), 1.0f);
}

// The finish run's physics steps in game time: with or without the dip, the same walls fall at
// the same game time and the ball comes to rest at the same place, only over more frames.
TEST_F(SlowMotionTest, TheFinishPlaysOutTheSameInGameTimeWithOrWithoutIt) {
    struct Outcome {
        GameManager::LevelReport report;
        glm::vec3 ball;
        uint64_t frames = 0;
    };
    // Index 0 is the run with the dip and index 1 the one without.
    Outcome outcomes[2];
    for (int run = 0; run < 2; ++run) {
        BootPlay();
        // The second run's dip goes no lower than full speed.
        if (run == 1) Ball()->object().AddComponent<KickSlowMotion>().lowScale = 1.0f;
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 1500));
        // The report is copied out by value, because the next pass boots again and replaces the
        // level it came from.
        outcomes[run] = {*manager().lastReport, BallAt(), engine().clock().frameCount()};
    }
    const Outcome& slowed = outcomes[0];
    const Outcome& plain = outcomes[1];
    EXPECT_EQ(slowed.report.win, plain.report.win);
    EXPECT_EQ(slowed.report.multiplier, plain.report.multiplier);
    EXPECT_EQ(slowed.report.coins, plain.report.coins);
    EXPECT_NEAR(slowed.report.time, plain.report.time, 1e-9);  // sums of other frame times
    // Exact equality is meant: the same physics steps in the same order must give the same bits,
    // however many frames they were spread over.
    EXPECT_EQ(slowed.ball, plain.ball);
    // Shows that the first run really was slowed; without this, two undipped runs would satisfy
    // the comparisons above.
    EXPECT_GT(slowed.frames, plain.frames + 10);
}

TEST_F(SlowMotionTest, ARebuildMidwayPutsTheTimeScaleBack) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->lastKickForce.has_value(); }, 400));
    // Stops partway through the dip, and the next line makes sure of it, since a scale already
    // back at 1 would prove nothing about the rebuild.
    RunFrames(3);
    ASSERT_LT(engine().clock().timeScale(), 1.0f);
    manager().StartRoutine(manager().LoadLevel());
    RunFrames(2);
    EXPECT_EQ(engine().clock().timeScale(), 1.0f);
    // The search covers the whole scene, so a slow motion left on an object outside the new level
    // would be found too.
    EXPECT_TRUE(scene().FindObjectsOfType<KickSlowMotion>().empty());
}

TEST_F(SlowMotionTest, AScaleSetBySomeoneElseStandsUntouched) {
    // Zero is a stopped clock, 1 is the value the slow motion itself would end on, and 0.5 is a
    // scale in between. Each gets a freshly booted level and its own kick.
    for (float theirs : {0.0f, 1.0f, 0.5f}) {
        SCOPED_TRACE(theirs);
        BootPlay();
        StartRun();
        ASSERT_TRUE(RunUntil([&] { return Ball()->lastKickForce.has_value(); }, 400));
        RunFrames(2);
        // From here on, a slow motion that went on writing its curve would replace this value on
        // one of the next frames.
        engine().clock().SetTimeScale(theirs);
        RunFrames(90);
        EXPECT_EQ(engine().clock().timeScale(), theirs);
    }
}

// Runs on the menus' fixture because the test starts play by a tap and asks after the pause
// dialog.
class PausedSlowMotionTest : public MenusFixture {};

TEST_F(PausedSlowMotionTest, HidingTheAppDuringTheSlowMotionStopsTheClockAndShowingItPlaysOn) {
    // A fast ball, so the straight run reaches the kick soon.
    StartUpWith(SavedRecord({{"tutorial", false}, {"upgradeSpeed", 6}}));
    Tap("MainMenu/Play");
    RunFrames(2);
    ASSERT_TRUE(manager().IsGameplay);
    LevelController* level = manager().LevelController.get();
    // The limit is counted in frames: 3000 of them are 50 seconds at 60 a second.
    ASSERT_TRUE(RunUntil([&] { return level->playerControl->lastKickForce.has_value(); }, 3000));
    RunFrames(4);
    engine::Clock& clock = engine().clock();
    // The dip must still be running when the app is hidden, or there would be nothing for the
    // hiding to interrupt.
    ASSERT_LT(clock.timeScale(), 1.0f);
    // Once the ball is at the finish no pause dialog opens; hiding the app still stops the clock.
    EXPECT_EQ(UIPause::Open(), nullptr);
    platform().SimulateHidden(true);
    // Checked after every frame rather than at the end, so a slow motion that wrote its scale for
    // a single frame would be caught.
    for (int i = 0; i < 90; ++i) {
        RunFrames(1);
        ASSERT_EQ(clock.timeScale(), 0.0f) << "frame " << i;
    }
    platform().SimulateHidden(false);
    RunFrames(1);
    EXPECT_EQ(clock.timeScale(), 1.0f);  // the slow motion does not come back
    // The extra second gives a slow motion that was merely suspended time to show itself by
    // lowering the scale again.
    RunFrames(60);
    EXPECT_EQ(clock.timeScale(), 1.0f);
    EXPECT_EQ(UIPause::Shown(), nullptr);
}

// --- Camera shake ----------------------------------------------------------------------------

TEST(CameraShakeOffset, WobblesWithinADecayingBoundThenRests) {
    const float strength = CameraShake::kStrength;
    const float seconds = CameraShake::kSeconds;
    float largest = 0.0f;
    for (float t = 0.0f; t < seconds; t += 0.005f) {
        const glm::vec3 offset = CameraShake::OffsetAt(t, strength, seconds);
        // The bound falls with the square of the time left: halfway through, each axis may reach
        // only a quarter of the strength.
        const float bound = strength * (1.0f - t / seconds) * (1.0f - t / seconds);
        EXPECT_LE(std::fabs(offset.x), bound + 1e-6f) << t;
        EXPECT_LE(std::fabs(offset.y), bound + 1e-6f) << t;
        // The jolt stays in the plane of the picture, with no movement toward or away from the
        // scene.
        EXPECT_EQ(offset.z, 0.0f);
        largest = std::max(largest, glm::length(offset));
    }
    // An offset that was zero throughout would satisfy the decaying bound, so some sample must
    // reach beyond half the strength.
    EXPECT_GT(largest, strength * 0.5f);
    // The end itself, a time after it and a time before the start must each give exactly zero, not
    // merely something small.
    for (float t : {seconds, seconds + 1.0f, -0.1f})
        EXPECT_EQ(CameraShake::OffsetAt(t, strength, seconds), glm::vec3(0.0f)) << t;
}

// Uses a bare engine with one camera, so no rig or shake takes part. The offset must reach both
// the view position and the view matrix while leaving the transform alone.
TEST(CameraView, TheViewOffsetMovesThePictureAlongTheCamerasOwnAxes) {
    engine::Engine host;
    engine::Object& holder = host.scene().CreateObject("Camera");
    engine::Camera& camera = holder.AddComponent<engine::Camera>();
    holder.transform().SetPosition({1.0f, 2.0f, 3.0f});
    holder.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    const glm::mat4 still = camera.ViewMatrix();
    camera.viewOffset = {0.5f, 0.0f, 0.0f};  // right of the picture: -z once turned
    const glm::vec3 from = camera.viewPosition();
    EXPECT_NEAR(from.x, 1.0f, 1e-5f);
    EXPECT_NEAR(from.z, 2.5f, 1e-5f);
    EXPECT_EQ(holder.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    // A view matrix carries the camera's own position to the origin, so a result of zero length
    // shows that ViewMatrix and viewPosition apply the same offset.
    const glm::vec4 eye = camera.ViewMatrix() * glm::vec4(from, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(eye)), 0.0f, 1e-5f);
    camera.viewOffset = glm::vec3(0.0f);
    // Compared exactly: clearing the offset must leave no trace in the matrix.
    EXPECT_EQ(camera.ViewMatrix(), still);
}

using CameraShakeTest = PlayFixture;

// The camera's place each frame of a level played to its report, and its view's offsets.
struct CameraTrace {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> offsets;
};

// Plays the same level twice, with and without jolts. The offset may move the picture, but the
// camera's transform must follow the same path frame for frame.
TEST_F(CameraShakeTest, WallsJoltThePictureButTheRigPlacesTheCameraAsWithout) {
    CameraTrace traces[2];
    for (int run = 0; run < 2; ++run) {
        BootPlay();
        engine::Camera& camera = *manager().cam.get();
        // The second run's camera takes its jolts at no strength.
        if (run == 1) camera.object().AddComponent<CameraShake>().strength = 0.0f;
        StartRun();
        for (int i = 0; i < 1200 && !manager().lastReport; ++i) {
            RunFrames(1);
            // Transform and offset are recorded apart, so a shake that moved the transform would
            // show up as a difference between the two runs.
            traces[run].positions.push_back(camera.transform().position());
            traces[run].offsets.push_back(camera.viewOffset);
        }
        // The loop also ends at its frame limit, so this makes sure that it ended because of the
        // report.
        ASSERT_TRUE(manager().lastReport);
    }
    // Comparing the vectors also compares their lengths, so both runs must reach the report after
    // the same number of frames.
    EXPECT_EQ(traces[0].positions, traces[1].positions);
    float largest = 0.0f;
    for (const glm::vec3& offset : traces[0].offsets)
        largest = std::max(largest, glm::length(offset));
    EXPECT_GT(largest, 0.02f);
    EXPECT_LE(largest, CameraShake::kStrength * 1.23f);  // x and y each within the strength
    for (const glm::vec3& offset : traces[1].offsets)
        EXPECT_EQ(offset, glm::vec3(0.0f));
    // Back to the rig's own pose once the last jolt has died away.
    RunSeconds(CameraShake::kSeconds + 0.05);
    EXPECT_EQ(manager().cam->viewOffset, glm::vec3(0.0f));
}

// --- Pop-ups ---------------------------------------------------------------------------------

TEST(ScorePopupText, MultipliersReadAsTheWallLabelsAndCoinsWithAPlus) {
    // Whole multipliers drop the decimal part and halves keep one digit.
    const std::pair<float, const char*> multipliers[] = {
        {1.5f, "x1.5"}, {2.0f, "x2"}, {2.5f, "x2.5"}, {5.5f, "x5.5"}, {10.0f, "x10"}};
    for (const auto& [value, text] : multipliers)
        EXPECT_EQ(ScorePopup::MultiplierText(value), text);
    EXPECT_EQ(ScorePopup::CoinsText(5), "+5");
}

TEST(WorldPopupCurves, GrowPastFullSizeSettleRiseAndFadeOut) {
    for (const WorldPopup::Look* look : {&ScorePopup::MultiplierLook(), &ScorePopup::CoinsLook()}) {
        float biggest = 0.0f;
        // Starts below zero so that a first rise of zero passes the comparison.
        float previousRise = -1.0f;
        for (float t = 0.0f; t < look->seconds; t += 0.01f) {
            biggest = std::max(biggest, WorldPopup::ScaleAt(*look, t));
            const float rise = WorldPopup::RiseAt(*look, t);
            EXPECT_GE(rise, previousRise);
            previousRise = rise;
        }
        // The peak is sampled every hundredth of a second and may fall between two samples, hence
        // the tolerance.
        EXPECT_NEAR(biggest, look->overshoot, 0.02f);
        EXPECT_EQ(WorldPopup::ScaleAt(*look, 0.0f), 0.0f);
        // The look's grow and fadeFrom are shares of its whole life, not seconds. Just after the
        // growth the scale must have settled at exactly 1, with no overshoot left.
        EXPECT_EQ(WorldPopup::ScaleAt(*look, look->seconds * (look->grow + 0.01f)), 1.0f);
        EXPECT_EQ(WorldPopup::AlphaAt(*look, look->seconds * look->fadeFrom), 1.0f);
        EXPECT_LT(WorldPopup::AlphaAt(*look, look->seconds * 0.95f), 0.2f);
        EXPECT_EQ(WorldPopup::AlphaAt(*look, look->seconds), 0.0f);
        EXPECT_NEAR(WorldPopup::RiseAt(*look, look->seconds), look->rise, 1e-6f);
    }
}

using WallLabelTest = GameFixture;

TEST_F(WallLabelTest, ReadAsThePopUpsOfTheMultipliersTheyGive) {
    // The shipped first stage's walls, nearest first: wall k gives 1 + 0.5 k.
    LoadScene();
    BuildFirstLevel();
    std::vector<Wall*> walls = manager().LevelController->object().GetComponentsInChildren<Wall>();
    ASSERT_EQ(walls.size(), 9u);
    // The walls are sorted by z, so the check does not depend on the order in which the search
    // returns them.
    std::sort(walls.begin(), walls.end(), [](Wall* a, Wall* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    for (size_t k = 0; k < walls.size(); ++k) {
        const auto* label = walls[k]->multiplier->GetComponent<engine::WorldText>();
        ASSERT_NE(label, nullptr);
        // The index starts at zero, so k + 1 is the wall's number: the first wall reads 1 + 0.5 =
        // x1.5 and the ninth 1 + 4.5 = x5.5.
        EXPECT_EQ(label->text(), ScorePopup::MultiplierText(1.0f + 0.5f * (k + 1)));
    }
}

using PopupTest = PlayFixture;

// Searches below the level's object only, so a pop-up counts only if it belongs to that level.
std::vector<WorldPopup*> Popups(engine::Object& level) {
    return level.GetComponentsInChildren<WorldPopup>();
}

TEST_F(PopupTest, APropPaysAPlusFiveOverItselfThatRidesWithTheBallAndGoes) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->totalScale == 1; }, 200));
    engine::Object* prop = nullptr;
    // The prop that was picked up is looked for among the ball's children, told apart by its tag.
    for (engine::Object* child : Ball()->object().children())
        if (child->CompareTag("Props")) prop = child;
    ASSERT_NE(prop, nullptr);
    std::vector<WorldPopup*> shown = Popups(Level().object());
    ASSERT_EQ(shown.size(), 1u);
    WorldPopup& pop = *shown.front();
    EXPECT_EQ(pop.text(), "+5");
    EXPECT_EQ(pop.object().GetComponent<engine::WorldText>()->text(), "+5");
    // Where the prop stuck, risen by its first frame's share.
    const glm::vec3 expected = prop->transform().position() +
                               glm::vec3(0.0f, WorldPopup::RiseAt(pop.look(), pop.elapsed()), 0.0f);
    EXPECT_NEAR(glm::distance(pop.transform().position(), expected), 0.0f, 1e-4f);
    // Rides along: its place relative to the ball only rises.
    const glm::vec3 fromBall = pop.transform().position() - BallAt();
    // Kept so that the later check compares how much was risen since now, which leaves the
    // starting height out of it.
    const float risen = WorldPopup::RiseAt(pop.look(), pop.elapsed());
    RunFrames(10);
    const glm::vec3 later = pop.transform().position() - BallAt();
    EXPECT_NEAR(later.z, fromBall.z, 1e-3f);
    EXPECT_NEAR(later.y - fromBall.y, WorldPopup::RiseAt(pop.look(), pop.elapsed()) - risen, 1e-3f);
    // The reference can be asked whether its object still exists, whereas pop must not be used
    // once the pop-up is destroyed.
    const engine::ObjectRef gone = pop.object();
    // The life is worked out in frames while the pop-up still exists. One frame has passed at its
    // first sight and ten more since, so running life - 12 reaches life - 1, just before the end;
    // two more frames go past it.
    const int life = static_cast<int>(pop.look().seconds * 60.0f);
    RunFrames(life - 12);
    EXPECT_TRUE(gone);
    RunFrames(2);
    EXPECT_FALSE(gone);
}

TEST_F(PopupTest, EachSmashedWallPopsTheNewMultiplierAboveIt) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->lastKickForce.has_value(); }, 400));
    std::vector<std::string> texts;
    // Pop-ups are remembered by id, since a new one could be given the address of one already
    // destroyed.
    std::vector<engine::ObjectId> seen;
    std::vector<Wall*> walls = Level().object().GetComponentsInChildren<Wall>();
    for (int i = 0; i < 1200 && !manager().lastReport; ++i) {
        RunFrames(1);
        for (WorldPopup* pop : Popups(Level().object())) {
            // A pop-up lives for many frames, but its text and place are checked only on the frame
            // it is first seen.
            if (std::find(seen.begin(), seen.end(), pop->object().id()) != seen.end()) continue;
            seen.push_back(pop->object().id());
            texts.push_back(pop->text());
            // Above the wall just broken (the nearest broken one behind the ball).
            const Wall* hit = nullptr;
            // Of the broken walls the one with the greatest z was reached last, because the ball
            // runs toward higher z.
            for (Wall* wall : walls) {
                if (wall->broken() &&
                    (!hit || wall->transform().position().z > hit->transform().position().z))
                    hit = wall;
            }
            ASSERT_NE(hit, nullptr);
            const glm::vec3 wall = hit->transform().position();
            const glm::vec3 at = pop->transform().position();
            EXPECT_NEAR(at.x, wall.x, 1e-4f);
            // The pop-up has already begun to rise when first seen, so its rise so far is added to
            // the wall's height and the fixed gap above it.
            EXPECT_NEAR(at.y,
                        wall.y + ScorePopup::kWallPopHeight +
                            WorldPopup::RiseAt(pop->look(), pop->elapsed()),
                        1e-4f);
            EXPECT_GE(at.z, wall.z - 1e-4f);
        }
    }
    ASSERT_TRUE(manager().lastReport);
    const int broken = static_cast<int>(
        std::count_if(walls.begin(), walls.end(), [](const Wall* wall) { return wall->broken(); }));
    // The second expected text is read further down, so at least two walls must have fallen.
    ASSERT_GE(broken, 2);
    std::vector<std::string> expected;
    for (int k = 1; k <= broken; ++k)
        expected.push_back(ScorePopup::MultiplierText(1.0f + 0.5f * k));
    // Equal lists mean one pop-up for each broken wall, in the order of the rising multipliers.
    // With three walls down that is x1.5, x2 and x2.5.
    EXPECT_EQ(texts, expected);  // x1.5, x2, x2.5, ...
    EXPECT_EQ(expected[1], "x2");
    // Waits out the full life of a multiplier pop-up, so even one shown on the last frame of the
    // run has to be gone.
    RunSeconds(ScorePopup::MultiplierLook().seconds + 0.05);
    EXPECT_TRUE(Popups(Level().object()).empty());
}

TEST_F(PopupTest, ARebuildTakesThePopUpsWithTheLevel) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return !Popups(Level().object()).empty(); }, 200));
    manager().StartRoutine(manager().LoadLevel());
    RunFrames(1);
    // Searches the whole scene, not just the level, so a pop-up that outlived its stage would be
    // found.
    EXPECT_TRUE(scene().FindObjectsOfType<WorldPopup>().empty());
}

// --- Celebration -----------------------------------------------------------------------------

// The game's own first stage, which a straight run wins, with its effects.
class CelebrationTest : public PlayFixture {
protected:
    void BootShipped() {
        StartEngine({});
        Boot();
        // Ball() is tested first because there may be no ball yet while the level is being built.
        ASSERT_TRUE(RunUntil([&] { return Ball() && Ball()->started(); }, 10));
    }
};

int LevelConfetti(engine::Object& level) {
    int count = 0;
    for (const engine::ObjectRef& ref : ParticleManager::Instance()->LiveEffects()) {
        engine::Object* effect = ref.get();
        // A reference in the list may outlive its effect, so an empty one is skipped. Confetti
        // outside the given level is not counted.
        if (effect && effect->name() == "Confetti" && effect->IsDescendantOf(level)) ++count;
    }
    return count;
}

TEST_F(CelebrationTest, AWinSwingsTheCameraInOnTheBallWithConfettiThenGivesItBack) {
    BootShipped();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 3000));
    ASSERT_TRUE(manager().lastReport->win);
    engine::Object& camera = manager().cam->object();
    const WinCelebration* celebration = Level().object().GetComponent<WinCelebration>();
    ASSERT_NE(celebration, nullptr);
    EXPECT_TRUE(celebration->holdingCamera());
    // The rig has to be off while the celebration moves the camera, or both would be placing it.
    EXPECT_FALSE(Rig().enabled());
    // The pose is copied now because the rebuild at the end destroys the celebration, and the
    // camera is compared with this pose after that.
    const glm::vec3 wonAt = celebration->startEye();
    const glm::quat wonTurn = celebration->startTurn();
    // Round the ball at rest.
    EXPECT_NEAR(glm::distance(celebration->focus(), BallAt()), 0.0f, 1e-4f);
    const float before = glm::distance(wonAt, celebration->focus());

    RunSeconds(WinCelebration::kMoveSeconds);
    const float after = glm::distance(camera.transform().position(), celebration->focus());
    // The camera closes in by a share of its starting distance: with a share of 0.2, a distance of
    // 10 would become 8.
    EXPECT_NEAR(after, before * (1.0f - WinCelebration::kPushIn), 0.05f);
    EXPECT_NE(camera.transform().rotation(), wonTurn);
    EXPECT_EQ(LevelConfetti(Level().object()), 2 + WinCelebration::kBursts);

    manager().StartRoutine(manager().LoadLevel());
    RunFrames(1);
    // The comparison is exact, so the camera must be put back to the stored turn at once, not
    // eased toward it.
    EXPECT_EQ(camera.transform().rotation(), wonTurn);
    EXPECT_EQ(camera.transform().position().x, wonAt.x);
    EXPECT_TRUE(Rig().enabled());
    EXPECT_TRUE(scene().FindObjectsOfType<WinCelebration>().empty());
}

TEST_F(CelebrationTest, ALossCelebratesNothing) {
    BootShipped();
    StartRun();
    RunSeconds(2.0);
    // The loss is declared directly, since a straight run on this stage would win.
    manager().FinishGame(false);
    // Leaves time for a celebration that started late to appear before the checks.
    RunSeconds(2.0);
    EXPECT_TRUE(scene().FindObjectsOfType<WinCelebration>().empty());
    EXPECT_TRUE(Rig().enabled());
    EXPECT_EQ(LevelConfetti(Level().object()), 0);
}

// --- The runner's dump ------------------------------------------------------------------------

TEST(LevelFeedbackDump, TellsTheSlowMotionThePopUpsTheShakeAndTheCelebration) {
    // The tutorial is switched off before the tap on Play. The loop then adds 500 dumps three
    // frames apart, 1500 frames or 25 seconds at 60 a second, enough to reach the win screen.
    std::string script = "wait 2\nset Tutorial false\ntap MainMenu/Play\nframes 2\n";
    for (int i = 0; i < 500; ++i)
        script += "frames 3\ndump\n";
    const ScriptRun run = RunScenarioScript(script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> texts;
    // Each flag stays set once a single dump has shown its effect, because the effects come at
    // different times and pass again.
    bool slowed = false, shaken = false, celebrated = false;
    for (const nlohmann::json& dump : run.dumps) {
        for (const nlohmann::json& pop : dump["popups"]) {
            // A text is added only when it differs from the last one kept, so a pop-up seen in
            // many dumps does not fill the list.
            if (texts.empty() || texts.back() != pop["text"]) texts.push_back(pop["text"]);
            EXPECT_EQ(pop["position"].size(), 3u);
        }
        slowed = slowed || dump["timescale"].get<float>() < 0.5f;
        shaken = shaken || dump["camera"]["shake"] != nlohmann::json::array({0.0, 0.0, 0.0});
        // The celebration counts only while the play screen is still up and the ball has ended its
        // run, so one that began with the win screen would not do.
        celebrated = celebrated ||
                     (dump["ui"]["state"] == "INGAME" && dump["camera"]["celebrating"] == true &&
                      dump["ball"]["state"] == "Ended");
    }
    EXPECT_TRUE(slowed);
    EXPECT_TRUE(shaken);
    EXPECT_TRUE(celebrated);  // between the win and its screen
    EXPECT_NE(std::find(texts.begin(), texts.end(), "+5"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "x2"), texts.end());
    // The last dump must be past the whole level, with no pop-up left over and the win screen
    // showing.
    EXPECT_TRUE(run.dumps.back()["popups"].empty());
    EXPECT_EQ(run.dumps.back()["ui"]["state"], "WIN");
}

}  // namespace
}  // namespace game::test
