// The kicker: its place behind the ball as the ball grows, height 0 whatever the ball does,
// the run, kick and fall, and swapping the ball for a skin in place.
#include <gtest/gtest.h>

#include "tests/game/play_fixture.h"

namespace game::test {
namespace {

using KickerTest = PlayFixture;

// The distance between centres is 0.5 plus half the ball's scale: at 1.45 that is 0.5 + 0.725 =
// 1.225. The room between the kicker and the ball's near side thus stays 0.5.
TEST_F(KickerTest, StaysTheSameGapBehindTheBallAsItGrows) {
    struct Case {
        int sizeLevel;
        int props;
        float gap;
    };
    // Scales 1.0, 1.25 and 1.25 + 10 props = 1.45.
    for (const Case& c : {Case{1, 0, 1.0f}, Case{6, 0, 1.125f}, Case{6, 10, 1.225f}}) {
        BootPlay(1, 1080, 1, c.sizeLevel);
        // Each prop adds 0.02 to every axis, so ten add 0.2 to the 1.25 of size level 6.
        Ball()->transform().SetLocalScale(Ball()->transform().localScale() +
                                          glm::vec3(0.02f * static_cast<float>(c.props)));
        RunFrames(1);
        const glm::vec3 ball = BallAt();
        const glm::vec3 kicker = Kicker().transform().position();
        EXPECT_NEAR(ball.z - kicker.z, c.gap, 1e-5f) << "size " << c.sizeLevel;
        EXPECT_FLOAT_EQ(kicker.x, ball.x);
        EXPECT_FLOAT_EQ(kicker.y, 0.0f);
    }
}

TEST_F(KickerTest, RunsAtHeightZeroEvenWhenTheBallIsLifted) {
    BootPlay();
    StartRun();
    EXPECT_EQ(Kicker().animationState(), "Run");
    RunSeconds(0.3);
    Ball()->transform().SetPosition(BallAt() + glm::vec3(0.0f, 1.5f, 0.0f));  // a bump
    RunFrames(1);
    EXPECT_FLOAT_EQ(Kicker().transform().position().y, 0.0f);
    // The target is still set, so the height is held at 0 while the kicker goes on following.
    EXPECT_TRUE(Kicker().target);
}

TEST_F(KickerTest, StopsWhereItStandsForTheKick) {
    BootPlay();
    StartRun();
    // The limit of 300 frames is 5 s of play; running out fails the test instead of looping on.
    ASSERT_TRUE(RunUntil([&] { return Ball()->isFinish; }, 300));
    const glm::vec3 stood = Kicker().transform().position();
    ASSERT_TRUE(RunUntil([&] { return Ball()->checkFinish; }, 120));
    EXPECT_EQ(Kicker().transform().position(), stood);
    // Called directly here, in place of the event at the kick animation's end.
    Kicker().StopMove();
    EXPECT_EQ(Kicker().animationState(), "Win");
}

TEST_F(KickerTest, SkinChangeSwapsTheBallInPlaceAndEveryoneFollowsTheNewOne) {
    BootPlay();
    engine::Object* old = manager().Player.get();
    const engine::ObjectRef oldRef = old;
    const glm::vec3 at = BallAt();
    Level().ChangeSkin(1);
    engine::Object* fresh = manager().Player.get();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(fresh->name(), "Ball1");
    EXPECT_EQ(fresh->transform().position(), at);
    // The kicker's target changes at once, while the level needs frames to find the new
    // controller.
    EXPECT_EQ(Kicker().target.get(), fresh);
    RunFrames(2);
    EXPECT_EQ(&Ball()->object(), fresh);  // the level found the new controller
    EXPECT_FALSE(oldRef);
    StartRun();
    RunSeconds(0.5);
    EXPECT_GT(fresh->transform().position().z, at.z);
    // The camera rig keeps 5 units behind the new ball, so it follows that one too.
    EXPECT_NEAR(Rig().transform().position().z, fresh->transform().position().z - 5.0f, 1e-3f);
}

TEST_F(KickerTest, ASkinChangeAfterTheKickKeepsTheBall) {
    BootPlay();
    StartRun();
    ASSERT_TRUE(RunUntil([&] { return Ball()->isFinish; }, 300));
    engine::Object* ball = manager().Player.get();
    Kicker().ChangeSkin(1);
    // A frame gives a delayed swap the chance to show.
    RunFrames(1);
    EXPECT_EQ(manager().Player.get(), ball);
}

}  // namespace
}  // namespace game::test
