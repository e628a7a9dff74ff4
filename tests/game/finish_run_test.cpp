// The shipped finish run: how many walls a kick breaks for the props the ball carries and the
// kick's weight level, how soon the level reports, and what a wall takes from the ball.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "game/level/level_controller.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/level/wall.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

struct Kick {
    float multiplier = 0.0f;
    double secondsToReport = -1.0;  // from the kick; negative when the level never reported
};

class FinishRunTest : public GameFixture {
protected:
    // Builds stage 1 at this weight level and stands the ball, carrying `props` props, just
    // before the finish line at `x`, then starts the run.
    void StandAtFinish(int props, int weight, float x = 0.0f) {
        StartEngine({.stored = {{"_data", R"({"level":1,"upgradeWeight":)" +
                                              std::to_string(weight) + "}"}}});
        Boot();
        RunFrames(10);  // the skin swap lands a frame after the build
        PlayerControl& ball = Ball();
        ball.totalScale = props;
        ball.size += 0.02f * static_cast<float>(props);
        ball.transform().SetLocalScale(glm::vec3(ball.size));
        const float finishZ = level().finish->transform().position().z;
        ball.transform().SetPosition({x, 0.5f * ball.size, finishZ - 2.0f});
        manager().IsGameplay = true;
        level().playerFollow->StartRun();
    }

    Kick PlayKick(int props, int weight, float x = 0.0f) {
        StandAtFinish(props, weight, x);
        if (!RunUntil([&] { return Ball().lastKickForce.has_value(); }, 300)) return {};
        const double kickedAt = engine().clock().time();
        if (!RunUntil([&] { return manager().lastReport.has_value(); }, 60 * 20)) return {};
        return {manager().lastReport->multiplier, manager().lastReport->time - kickedAt};
    }

    LevelController& level() { return *manager().LevelController.get(); }
    PlayerControl& Ball() { return *level().playerControl.get(); }
};

TEST_F(FinishRunTest, ABareKickBreaksTwoOrThreeWallsAndTheLevelReportsWithinSixSeconds) {
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        SCOPED_TRACE("x " + std::to_string(x));
        const Kick kick = PlayKick(0, 1, x);
        EXPECT_GE(kick.multiplier, 2.0f);  // two walls
        EXPECT_LE(kick.multiplier, 2.5f);  // three walls
        EXPECT_GE(kick.secondsToReport, 0.0);
        EXPECT_LE(kick.secondsToReport, 6.0);
    }
}

TEST_F(FinishRunTest, MorePropsNeverBreakFewerWallsAndAHeavierKickBreaksMore) {
    for (int weight : {1, 6}) {
        SCOPED_TRACE("weight " + std::to_string(weight));
        float previous = 0.0f;
        for (int props : {0, 10, 20, 30, 40}) {
            SCOPED_TRACE("props " + std::to_string(props));
            const Kick kick = PlayKick(props, weight);
            ASSERT_GE(kick.secondsToReport, 0.0);
            EXPECT_LE(kick.secondsToReport, 6.0);
            EXPECT_GE(kick.multiplier, previous);
            previous = kick.multiplier;
        }
    }
    // A typical haul neither reaches the last wall at the lowest weight nor misses it by much
    // at the highest: the weight upgrade is worth walls.
    const float light = PlayKick(30, 1).multiplier;
    const float heavy = PlayKick(30, 6).multiplier;
    EXPECT_LT(light, 5.5f);
    EXPECT_GE(heavy, light + 1.0f);
}

TEST_F(FinishRunTest, BreakingAWallCostsTheBallTheBricksMomentumThenTheBrake) {
    StandAtFinish(30, 1);
    ASSERT_TRUE(RunUntil([&] { return Ball().lastKickForce.has_value(); }, 300));
    engine::Rigidbody& body = *Ball().rb.get();
    float before = 0.0f;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (manager().Multiplier > 1.0f) return true;
            before = body.velocity().z;
            return false;
        },
        120));
    Wall* first = nullptr;
    for (Wall* wall : level().object().GetComponentsInChildren<Wall>()) {
        if (wall->broken()) first = wall;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->mass(), 12 * 0.8f);
    const float share = body.mass() / (body.mass() + first->mass());
    const float after = body.velocity().z;
    // Drag takes a little more over the step that reached the wall.
    EXPECT_NEAR(after, before * share, 0.03f * before);
    for (const auto& brick : first->rb)
        EXPECT_GE(brick->velocity().z, after);  // carried ahead, out of the ball's way
    // The brake of 5000 acts over the next physics step (frames may pass without one while the
    // kick's slow motion lasts).
    const double wallTime = engine().clock().time();
    ASSERT_TRUE(RunUntil([&] { return engine().clock().time() > wallTime + 0.021; }, 60));
    EXPECT_LT(body.velocity().z, after - 0.9f * 5000.0f * 0.02f / body.mass());
}

}  // namespace
}  // namespace game::test
