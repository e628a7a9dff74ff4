// The ball: forward motion, steering by finger drags, props, falling, the finish sequence with
// its kick and rest detection, and the finish run's walls.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/collider.h"
#include "game/level/wall.h"
#include "game/level/win_celebration.h"
#include "tests/game/play_fixture.h"

namespace game::test {
namespace {

using engine::RigidbodyConstraints;

TEST(KickForce, FloorOfTwentyFiveThousandThenFiveThousandPerPropScaledByWeight) {
    struct Case {
        int weight;
        int props;
        float force;
    };
    const Case cases[] = {
        {1, 0, 25000.0f},  {6, 0, 25000.0f},   {1, 4, 25000.0f},  {1, 6, 30000.0f},
        {1, 10, 50000.0f}, {6, 10, 100000.0f}, {3, 10, 70000.0f}, {6, 40, 400000.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PlayerControl::KickForce(c.weight, c.props), c.force)
            << "weight " << c.weight << ", props " << c.props;
}

using BallTest = PlayFixture;

TEST_F(BallTest, SetsUpSidewaysLockedAtItsUpgradeScale) {
    for (int size : {1, 6}) {
        BootPlay(1, 1080, 1, size);
        const float expected = 0.95f + 0.05f * static_cast<float>(size);
        EXPECT_FLOAT_EQ(Ball()->transform().localScale().x, expected);
        EXPECT_FLOAT_EQ(Ball()->size, expected);
        EXPECT_FLOAT_EQ(Ball()->screenX, 10.8f);
        EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezePositionX);
        EXPECT_EQ(Ball()->state(), PlayerControl::State::Idle);
    }
}

TEST_F(BallTest, RunsAtSpeedLevelPlusFourWithoutSteering) {
    BootPlay(1, 1080, 3);
    StartRun();
    EXPECT_FLOAT_EQ(Ball()->speed, 7.0f);
    RunSeconds(0.5);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Running);
    EXPECT_FLOAT_EQ(Body().velocity().z, 7.0f);
    EXPECT_FLOAT_EQ(BallAt().x, 0.0f);
}

TEST_F(BallTest, EqualFractionsOfTheScreenGiveEqualPushesOnAnyScreen) {
    BootPlay(1, 1080);
    StartRun();
    RunSeconds(0.2);
    const float wide = DragTravel(54.0f);  // 5 % of 1080
    EXPECT_GT(wide, 0.05f);                // a drag to the right goes to +x

    BootPlay(1, 540);
    StartRun();
    RunSeconds(0.2);
    const float narrow = DragTravel(27.0f);  // 5 % of 540
    EXPECT_NEAR(narrow, wide, std::fabs(wide) * 1e-3f);

    BootPlay(1, 540);
    StartRun();
    RunSeconds(0.2);
    EXPECT_NEAR(DragTravel(-54.0f), -2.0f * wide, std::fabs(wide) * 1e-2f);
}

TEST_F(BallTest, AScreenResizedMidRunKeepsThePushAShareOfItsWidth) {
    BootPlay(1, 1080);
    StartRun();
    RunSeconds(0.2);
    const float before = DragTravel(54.0f);  // 5 % of 1080
    input().TouchEnded(0, 354.0f, 500.0f);
    RunFrames(1);
    // A screen that shrinks to half its width mid-run (a window resized).
    platform().RequestResolution(540, 960);
    EXPECT_NEAR(DragTravel(27.0f), before, std::fabs(before) * 1e-2f);  // 5 % of 540
}

TEST_F(BallTest, AStillFingerHoldsTheBallAndLiftingLocksItAtOnce) {
    BootPlay();
    StartRun();
    RunSeconds(0.2);
    input().TouchBegan(0, 500.0f, 900.0f);
    RunFrames(1);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::None);
    input().TouchMoved(0, 560.0f, 900.0f);
    RunFrames(2);
    const float pushed = BallAt().x;
    EXPECT_GT(pushed, 0.0f);
    RunFrames(10);  // finger held still: no push, only the last of the ball's roll
    EXPECT_FLOAT_EQ(Ball()->deltaPos, 0.0f);
    EXPECT_NEAR(BallAt().x, pushed, pushed * 0.01f);

    input().TouchMoved(0, 620.0f, 900.0f);
    input().TouchEnded(0, 620.0f, 900.0f);  // lifted mid-push
    RunFrames(1);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezePositionX);
    EXPECT_FALSE(Ball()->isDrag);
    const float locked = BallAt().x;
    RunFrames(10);
    EXPECT_FLOAT_EQ(BallAt().x, locked);
}

// The game plays with multi-touch off, yet a second finger down when the first lifts takes
// over the steering from where it is: the ball does not jump by the distance between the two,
// and the new finger's drag pushes as far as the first finger's did.
TEST_F(BallTest, ASecondFingerTakesOverTheSteeringWithoutAJump) {
    BootPlay();
    StartRun();
    RunSeconds(0.2);
    const float x0 = BallAt().x;
    input().TouchBegan(1, 300.0f, 900.0f);
    RunFrames(1);
    input().TouchMoved(1, 354.0f, 900.0f);  // 5 % of the screen to the right
    RunFrames(3);
    const float firstPush = BallAt().x - x0;
    ASSERT_GT(firstPush, 0.05f);
    input().TouchBegan(2, 900.0f, 1200.0f);  // far to the right of the first
    RunFrames(2);
    const float beforeHandover = BallAt().x;
    EXPECT_NEAR(beforeHandover, x0 + firstPush, firstPush * 0.01f);  // the second waits
    input().TouchEnded(1, 354.0f, 900.0f);
    RunFrames(3);
    EXPECT_TRUE(Ball()->isDrag);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::None);
    EXPECT_NEAR(BallAt().x, beforeHandover, firstPush * 0.01f);  // no jump
    input().TouchMoved(2, 846.0f, 1200.0f);                      // 5 % to the left
    RunFrames(3);
    EXPECT_NEAR(BallAt().x - beforeHandover, -firstPush, firstPush * 0.05f);
    input().TouchEnded(2, 846.0f, 1200.0f);
    RunFrames(1);
    EXPECT_FALSE(Ball()->isDrag);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezePositionX);
}

TEST_F(BallTest, APressFromBeforeTheRunNeverSteers) {
    BootPlay();
    input().TouchBegan(0, 500.0f, 900.0f);
    RunFrames(1);
    StartRun();
    input().TouchMoved(0, 700.0f, 900.0f);
    RunFrames(5);
    EXPECT_FALSE(Ball()->isDrag);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezePositionX);
    EXPECT_FLOAT_EQ(BallAt().x, 0.0f);
    input().TouchEnded(0, 700.0f, 900.0f);
    input().TouchBegan(0, 700.0f, 900.0f);
    RunFrames(1);
    EXPECT_TRUE(Ball()->isDrag);  // a fresh press does
}

TEST_F(BallTest, PropsStickPayAndGrowTheBall) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->totalScale == 3; }, 200));
    RunSeconds(0.2);  // the last grow tween
    EXPECT_EQ(manager().TempMoney, 15);
    EXPECT_FLOAT_EQ(Ball()->size, 1.06f);
    EXPECT_NEAR(Ball()->transform().localScale().x, 1.06f, 1e-5f);
    EXPECT_EQ(platform().Vibrations(), (std::vector<int>{10, 10, 10}));
    int riding = 0;
    for (engine::Object* child : Ball()->object().children()) {
        EXPECT_TRUE(child->CompareTag("Props"));
        EXPECT_FALSE(child->GetComponent<engine::Collider>()->enabled());
        ++riding;
    }
    EXPECT_EQ(riding, 3);
}

TEST_F(BallTest, FallingBelowTheTrackLosesAndTheKickerFalls) {
    BootPlay(2);
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 600));
    EXPECT_FALSE(manager().lastReport->win);
    EXPECT_LT(BallAt().y, -2.0f);
    EXPECT_FLOAT_EQ(Ball()->speed, 0.0f);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Ended);
    EXPECT_FALSE(Kicker().target);
    EXPECT_FALSE(Kicker().rb->isKinematic());
    EXPECT_EQ(Kicker().animationState(), "Fall");
    const float kickerY = Kicker().transform().position().y;
    RunSeconds(0.5);
    EXPECT_LT(Kicker().transform().position().y, kickerY);  // falls on its own
}

TEST_F(BallTest, FinishStopsTheBallThenKicksAfterTheWindUpAndWatchesForRest) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->isFinish; }, 300));
    const double reached = engine().clock().time();
    EXPECT_EQ(Ball()->state(), PlayerControl::State::WindUp);
    EXPECT_FLOAT_EQ(Ball()->speed, 0.0f);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezePositionX);
    EXPECT_EQ(Kicker().animationState(), "Super_Kick");
    EXPECT_FALSE(Kicker().target);
    EXPECT_STREQ(Rig().viewName(), "finish");

    // At rest the whole wind-up, yet rest detection is not armed.
    ASSERT_TRUE(RunUntil([&] { return Ball()->lastKickForce.has_value(); }, 120));
    EXPECT_NEAR(engine().clock().time() - reached, 1.33, 1.5 / 60.0);
    EXPECT_FALSE(manager().lastReport);
    EXPECT_FLOAT_EQ(*Ball()->lastKickForce, 25000.0f);  // 3 props are under the floor
    EXPECT_STREQ(Rig().viewName(), "finish-run");
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Kicked);
    // 0.3 game seconds; the kick's slow motion makes them take more frames.
    const double kicked = engine().clock().time();
    ASSERT_TRUE(RunUntil([&] { return Ball()->checkFinish; }, 90));
    EXPECT_NEAR(engine().clock().time() - kicked, 0.3, 1.0 / 60.0);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::RestWatch);
}

TEST_F(BallTest, KickedBallBreaksWallsOnceEachAndWinsAtRest) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 1200));
    const GameManager::LevelReport report = *manager().lastReport;
    EXPECT_TRUE(report.win);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Ended);
    EXPECT_EQ(Body().constraints(), RigidbodyConstraints::FreezeAll);
    int broken = 0;
    for (Wall* wall : Level().object().GetComponentsInChildren<Wall>()) {
        if (!wall->broken()) continue;
        ++broken;
        EXPECT_FALSE(wall->multiplier->activeSelf());
        EXPECT_EQ(wall->object().GetComponent<engine::Collider>(), nullptr);  // counted once
        for (const auto& piece : wall->rb)
            EXPECT_EQ(piece->constraints(), RigidbodyConstraints::None);
    }
    EXPECT_GT(broken, 0);
    EXPECT_FLOAT_EQ(report.multiplier, 1.0f + 0.5f * static_cast<float>(broken));
    EXPECT_LE(glm::length(Body().velocity()), 0.2f + 1e-4f);
    EXPECT_NEAR(BallAt().y, Ball()->fixY, 1e-5f);  // pinned all along the finish run
}

TEST_F(BallTest, TheNinthWallWinsAtOnceAndLeavesTheCameraWhereItIs) {
    BootPlay();
    StartRun();
    manager().Multiplier = 5.0f;  // the next wall reaches the cap
    ASSERT_TRUE(RunUntil([&] { return manager().lastReport.has_value(); }, 1200));
    EXPECT_TRUE(manager().lastReport->win);
    EXPECT_FLOAT_EQ(manager().lastReport->multiplier, 5.5f);
    EXPECT_FALSE(manager().Player);
    EXPECT_FALSE(Ball()->checkFinish);  // won before rest detection was armed
    // The rig follows no ball any more: only the win's celebration moves the camera, about the
    // place the ball was won at.
    const WinCelebration* celebration = Level().object().GetComponent<WinCelebration>();
    ASSERT_NE(celebration, nullptr);
    RunSeconds(1.0);
    EXPECT_EQ(Rig().transform().position(),
              WinCelebration::EyeAt(celebration->elapsed(), celebration->startEye(),
                                    celebration->focus()));
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Ended);
}

TEST_F(BallTest, EnteringTheFinishAgainRestartsTheWindUpAndKicksAgain) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->checkFinish; }, 300));
    // Back before the finish line, rolling forward: it crosses the trigger a second time.
    Ball()->transform().SetPosition({0.0f, BallAt().y, 10.5f});
    Body().SetVelocity({0.0f, 0.0f, 3.0f});
    ASSERT_TRUE(RunUntil([&] { return Ball()->state() == PlayerControl::State::WindUp; }, 30));
    EXPECT_FALSE(Ball()->checkFinish);
    EXPECT_FLOAT_EQ(Body().velocity().z, 0.0f);
    const double again = engine().clock().time();
    RunSeconds(1.0);
    EXPECT_FALSE(manager().lastReport);  // still winding up, at rest, not detected
    ASSERT_TRUE(RunUntil([&] { return Ball()->state() == PlayerControl::State::Kicked; }, 60));
    EXPECT_NEAR(engine().clock().time() - again, 1.33, 1.5 / 60.0);
}

TEST_F(BallTest, PropsTouchedAfterTheLevelEndedStillPay) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->totalScale == 1; }, 200));
    manager().FinishGame(false);
    ASSERT_TRUE(RunUntil([&] { return Ball()->totalScale == 3; }, 200));
    EXPECT_EQ(manager().TempMoney, 15);
}

// A ball reports to the game its level was placed by: one standing in no level (here a copy of
// the player below the fall height, at the scene's root) ends nothing of the level in play.
TEST_F(BallTest, ABallOutsideTheLevelReportsNothingToTheGame) {
    BootPlay();
    StartRun();
    auto player = engine().resources().Load<engine::Template>("Prefabs/Char/Player");
    ASSERT_NE(player, nullptr);
    engine::Object* stray = player->Instantiate(scene(), nullptr);
    ASSERT_NE(stray, nullptr);
    stray->transform().SetPosition({0.0f, -10.0f, 0.0f});
    RunSeconds(0.5);
    EXPECT_FALSE(manager().lastReport);
    EXPECT_EQ(Ball()->state(), PlayerControl::State::Running);
}

}  // namespace
}  // namespace game::test
