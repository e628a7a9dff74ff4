// The camera rig: distance behind the growing ball, the lowest following height, the three views,
// the field of view widening at the kick, standing still without a ball, and the spherical blend.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "tests/game/play_fixture.h"

namespace game::test {
namespace {

TEST(CameraSlerp, TurnsTheDirectionAndBlendsTheLength) {
    struct Case {
        const char* name;
        glm::vec3 a, b;
        float t;
        glm::vec3 expected;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"quarter turn halfway", {2, 0, 0}, {0, 4, 0}, 0.5f, glm::vec3(r, r, 0) * 3.0f},
        {"start", {2, 0, 0}, {0, 4, 0}, 0.0f, {2, 0, 0}},
        {"end", {2, 0, 0}, {0, 4, 0}, 1.0f, {0, 4, 0}},
        {"clamped past the end", {2, 0, 0}, {0, 4, 0}, 3.0f, {0, 4, 0}},
        {"same direction blends", {1, 1, 0}, {3, 3, 0}, 0.5f, {2, 2, 0}},
        {"from zero blends", {0, 0, 0}, {4, 0, 0}, 0.25f, {1, 0, 0}},
        {"to zero blends", {4, 0, 0}, {0, 0, 0}, 0.25f, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 got = CameraMovement::Slerp(c.a, c.b, c.t);
        EXPECT_NEAR(glm::length(got - c.expected), 0.0f, 1e-5f) << c.name;
    }
    // Opposite vectors still turn (about some axis) instead of passing through the origin.
    const glm::vec3 half = CameraMovement::Slerp({0, 0, 2}, {0, 0, -2}, 0.5f);
    EXPECT_NEAR(glm::length(half), 2.0f, 1e-5f);
    EXPECT_NEAR(half.z, 0.0f, 1e-5f);
}

using CameraRigTest = PlayFixture;

TEST_F(CameraRigTest, FollowsAtAFixedDistanceThatGrowsWithTheBall) {
    struct Case {
        int sizeLevel;
        int props;
        float distance;
    };
    for (const Case& c : {Case{1, 0, 5.0f}, Case{6, 0, 5.25f}, Case{6, 10, 5.45f}}) {
        BootPlay(1, 1080, 1, c.sizeLevel);
        Ball()->transform().SetLocalScale(Ball()->transform().localScale() +
                                          glm::vec3(0.02f * static_cast<float>(c.props)));
        StartRun();
        RunSeconds(0.5);
        // The blend moves z a hair after the exact placement; it is set afresh every frame.
        EXPECT_NEAR(BallAt().z - Rig().transform().position().z, c.distance, 0.05f)
            << "size " << c.sizeLevel;
        EXPECT_FLOAT_EQ(Rig().offset.z, c.distance);
    }
}

TEST_F(CameraRigTest, NeverGoesBelowMaxYWhileFollowingAndDropsForTheFinishView) {
    BootPlay();
    StartRun();
    RunSeconds(2.0);
    EXPECT_NEAR(Rig().transform().position().y, 4.8f, 0.05f);
    EXPECT_GE(Rig().transform().position().y, 4.8f - 0.05f);
    BootPlay();  // the ball standing at the start
    Rig().FinishCamera();
    RunSeconds(3.0);
    EXPECT_STREQ(Rig().viewName(), "finish");
    EXPECT_NEAR(Rig().transform().position().y, CameraMovement::kFinishViewHeight, 0.05f);
}

TEST_F(CameraRigTest, TurningTheScreenRefitsTheViewAndKeepsTheKicksWidening) {
    BootPlay();
    engine::Camera& camera = *manager().cam.get();
    const float upright = manager().baseFov;
    StartRun();
    RunSeconds(0.5);
    // Wider than 9:16 the view keeps the upright phone's height of view; narrower, its width.
    platform().Resize(1920, 1080);
    RunFrames(1);
    EXPECT_NEAR(manager().baseFov, GameManager::ScreenFov(40.0f, 16.0f / 9.0f), 1e-4f);
    EXPECT_FLOAT_EQ(camera.fieldOfView, manager().baseFov);
    // Turned again while the kick widens the view: it ends widened over the new base.
    Rig().FollowCamera();
    RunSeconds(0.1);
    platform().Resize(1080, 2340);
    RunSeconds(0.5);
    EXPECT_NEAR(manager().baseFov, GameManager::ScreenFov(40.0f, 1080.0f / 2340.0f), 1e-4f);
    EXPECT_GT(manager().baseFov, upright);
    EXPECT_FLOAT_EQ(camera.fieldOfView, manager().baseFov + 11.0f);
}

TEST_F(CameraRigTest, TheKickWidensTheViewUntilTheNextLevelBuild) {
    BootPlay();
    engine::Camera& camera = *manager().cam.get();
    const float base = manager().baseFov;
    EXPECT_FLOAT_EQ(camera.fieldOfView, base);
    Rig().FollowCamera();
    RunSeconds(0.15);
    EXPECT_GT(camera.fieldOfView, base);
    EXPECT_LT(camera.fieldOfView, base + 11.0f);
    RunSeconds(0.2);
    EXPECT_FLOAT_EQ(camera.fieldOfView, base + 11.0f);
    RunSeconds(2.0);
    EXPECT_FLOAT_EQ(camera.fieldOfView, base + 11.0f);
    EXPECT_STREQ(Rig().viewName(), "finish-run");

    Rig().FollowCamera();  // widening again mid-way, then a level build kills it
    RunSeconds(0.1);
    engine::RoutineHandle build = manager().StartRoutine(manager().LoadLevel());
    ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(build); }));
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(camera.fieldOfView, base);
    EXPECT_STREQ(Rig().viewName(), "run");
}

TEST_F(CameraRigTest, TheFinishRunViewCentresOnTheTrack) {
    BootPlay();
    Ball()->transform().SetPosition({2.0f, 0.5f, 0.0f});
    RunSeconds(3.0);
    EXPECT_NEAR(Rig().transform().position().x, 2.0f, 0.1f);
    Rig().FollowCamera();
    RunSeconds(3.0);
    EXPECT_NEAR(Rig().transform().position().x, 0.0f, 0.1f);
}

TEST_F(CameraRigTest, StandsStillWithoutABall) {
    BootPlay();
    StartRun();
    RunSeconds(0.5);
    manager().Player = nullptr;
    const glm::vec3 stood = Rig().transform().position();
    RunSeconds(0.5);
    EXPECT_EQ(Rig().transform().position(), stood);
}

TEST_F(CameraRigTest, TheBlendIsPerFrameSoAFasterFrameRateClosesSooner) {
    auto heightAfter = [&](int frames, double frameTime) {
        BootPlay();
        Rig().transform().SetPosition({0.0f, 9.0f, -5.0f});
        for (int i = 0; i < frames; ++i)
            engine().RunFrame(frameTime);
        return Rig().transform().position().y;
    };
    const float at30 = heightAfter(15, 1.0 / 30.0);  // half a second each
    const float at120 = heightAfter(60, 1.0 / 120.0);
    EXPECT_LT(at120 - 4.8f, (at30 - 4.8f) * 0.5f);
}

}  // namespace
}  // namespace game::test
