// Motion of single bodies: continuous forces, frozen axes, kinematic pushing, bouncing, rolling.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "physics_test_scenes.h"

namespace physics_test {
namespace {

using engine::physics::kLockAll;
using engine::physics::kLockNone;
using engine::physics::kLockPositionX;
using engine::physics::WorldDef;

// The force adds 1000 * 0.02 / 10 = 2 to the starting speed of 3. The comparison is exact, so even
// slight damping from the default BodyDef would fail the test.
TEST(Forces, OneStepOfForceChangesVelocityByForceTimesStepOverMass) {
    World world;
    BodyDef def;
    def.mass = 10.0f;
    def.useGravity = false;
    BodyId body = world.CreateBody(def);
    world.CreateSphere(body, ShapeDef{}, Sphere{});
    world.SetLinearVelocity(body, {3.0f, 0.0f, 0.0f});

    world.AddForce(body, {1000.0f, 0.0f, 0.0f});
    world.Step(kStep);
    EXPECT_EQ(world.GetLinearVelocity(body).x, 5.0f);

    // Cleared after the step: the next step leaves the velocity alone.
    world.Step(kStep);
    EXPECT_EQ(world.GetLinearVelocity(body).x, 5.0f);
}

TEST(Forces, ForcesAddedBeforeOneStepSumUp) {
    World world;
    BodyDef def;
    def.mass = 10.0f;
    def.useGravity = false;
    BodyId body = world.CreateBody(def);
    world.CreateSphere(body, ShapeDef{}, Sphere{});
    // Both calls come before one Step, so the sums are 1000 and -250: x gains 1000 * 0.02 / 10 = 2
    // and z gains -250 * 0.02 / 10 = -0.5. If the second call replaced the first, x would stay at
    // 0.
    world.AddForce(body, {500.0f, 0.0f, 0.0f});
    world.AddForce(body, {500.0f, 0.0f, -250.0f});
    world.Step(kStep);
    EXPECT_EQ(world.GetLinearVelocity(body).x, 2.0f);
    EXPECT_EQ(world.GetLinearVelocity(body).z, -0.5f);
}

TEST(Forces, GravityAndDampingActWhileRequested) {
    World world;
    BodyDef def;
    def.useGravity = false;
    BodyId floating = world.CreateBody(def);
    world.CreateSphere(floating, ShapeDef{}, Sphere{});
    // The one def is changed between the calls, so their order matters: damping is set last and
    // only the third body gets it.
    def.useGravity = true;
    def.position = {5, 0, 0};
    BodyId falling = world.CreateBody(def);
    world.CreateSphere(falling, ShapeDef{}, Sphere{});
    def.linearDamping = 5.0f;
    def.position = {10, 0, 0};
    BodyId damped = world.CreateBody(def);
    world.CreateSphere(damped, ShapeDef{}, Sphere{});
    StepFor(world, 50);
    EXPECT_EQ(world.GetLinearVelocity(floating).y, 0.0f);
    EXPECT_NEAR(world.GetLinearVelocity(falling).y, -9.81f, 1e-3f);
    EXPECT_GT(world.GetLinearVelocity(damped).y, -2.5f);  // terminal speed g / damping ~ 2
}

TEST(Locks, FrozenXStaysExactlyUnderSidewaysForceAndContacts) {
    World world;
    AddFloor(world);
    BodyId ball = AddBall(world, {0.25f, 0.5f, 0.0f}, 0.5f, 10.0f);
    world.SetLocks(ball, kLockPositionX);
    // A tilted box on its side pushes the ball sideways through contact as well.
    AddBox(world, {-0.8f, 0.5f, 0.0f}, glm::vec3{0.5f}, 50.0f);
    const float startX = world.GetPosition(ball).x;
    for (int i = 0; i < 200; ++i) {
        // Only x and z are overwritten; y is carried over so that gravity and the floor keep
        // acting. 200 steps at 5 along z make up to 20 units, still on the floor, which reaches to
        // 50.
        glm::vec3 v = world.GetLinearVelocity(ball);
        world.SetLinearVelocity(ball, {0.0f, v.y, 5.0f});
        // Without the lock this force would add 30000 * 0.02 / 10 = 60 to the speed in x, or 1.2
        // units of travel in a step.
        world.AddForce(ball, {30000.0f, 0.0f, 0.0f});
        world.Step(kStep);
        ASSERT_EQ(world.GetPosition(ball).x, startX) << "step " << i;
    }
    EXPECT_GT(world.GetPosition(ball).z, 15.0f);

    // Unfrozen, the same force moves it at once.
    world.SetLocks(ball, kLockNone);
    world.AddForce(ball, {30000.0f, 0.0f, 0.0f});
    world.Step(kStep);
    EXPECT_GT(world.GetPosition(ball).x, startX + 0.5f);
}

TEST(Locks, AllFrozenBodyIgnoresGravityAndHitsButStillReportsThem) {
    World world;
    BodyId piece = AddBox(world, {0, 2, 0});
    world.SetLocks(piece, kLockAll);
    BodyId ball = AddBall(world, {-3, 2, 0});
    world.SetGravityEnabled(ball, false);
    world.SetLinearVelocity(ball, {10, 0, 0});
    int hits = 0;
    // The ball's centre meets the piece at x = -0.5 - 0.5 = -1, 2 units away, which takes about 10
    // of the 50 steps; the rest would show a second begin event or a piece being pushed away.
    for (int i = 0; i < 50; ++i) {
        world.Step(kStep);
        hits += int(world.ContactBeginEvents().size());
    }
    EXPECT_EQ(world.GetPosition(piece), glm::vec3(0, 2, 0));
    EXPECT_LT(world.GetPosition(ball).x, -0.9f);
    EXPECT_EQ(hits, 1);

    // Released (even while asleep), it falls at once.
    ASSERT_FALSE(world.IsAwake(piece));
    // Changing the locks has to wake the piece. If it stayed asleep, gravity would not move it
    // from y = 2.
    world.SetLocks(piece, kLockNone);
    StepFor(world, 10);
    EXPECT_LT(world.GetPosition(piece).y, 1.85f);  // free fall would reach 1.80
}

TEST(Kinematic, PushesDynamicBodiesAndIsNotPushed) {
    World world;
    AddFloor(world);
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.position = {-3.0f, 1.0f, 0.0f};
    def.linearVelocity = {2.0f, 0.0f, 0.0f};
    BodyId pusher = world.CreateBody(def);
    world.CreateBox(pusher, ShapeDef{}, Box{{}, {1, 0, 0, 0}, {0.5f, 1.0f, 2.0f}});
    BodyId crate = AddBox(world, {0.0f, 0.5f, 0.0f}, glm::vec3{0.5f}, 100.0f);

    // The pusher's face starts at x = -2.5 and the crate's near side at -0.5, so they meet after
    // about 50 steps and the other 100 push the crate. The pusher's velocity must stay exact even
    // then.
    for (int i = 1; i <= 150; ++i) {
        world.Step(kStep);
        ASSERT_EQ(world.GetLinearVelocity(pusher), glm::vec3(2, 0, 0));
    }
    EXPECT_NEAR(world.GetPosition(pusher).x, -3.0f + 2.0f * 150 * kStep, 1e-3f);
    EXPECT_EQ(world.GetPosition(pusher).y, 1.0f);
    // The crate was shoved ahead of the pusher's face (x = pusher + 0.5) and not through it.
    float face = world.GetPosition(pusher).x + 0.5f;
    EXPECT_GT(world.GetPosition(crate).x, face + 0.45f);
    EXPECT_GT(world.GetPosition(crate).x, 2.0f);
}

struct BounceCase {
    float restitution;
    float minRatio;  // rebound height / drop height
    float maxRatio;
};

class Bounce : public ::testing::TestWithParam<BounceCase> {};

// The floor from AddFloor has restitution 0, so the 0.8 case passes only if the ball's own value
// counts in full: an average of 0.4 would give a ratio near 0.16.
TEST_P(Bounce, ReboundHeightFollowsBounciness) {
    const BounceCase& c = GetParam();
    World world;
    AddFloor(world);
    ShapeDef material;
    material.restitution = c.restitution;
    const float drop = 2.5f;
    BodyId ball = AddBall(world, {0, 0.5f + drop, 0}, 0.5f, 1.0f, material);
    bool hitFloor = false;
    float rebound = 0.0f;
    for (int i = 0; i < 150; ++i) {
        world.Step(kStep);
        float bottom = world.GetPosition(ball).y - 0.5f;
        // Heights count only after the ball has been near the floor and stopped moving down;
        // otherwise the drop itself, 2.5, would be taken for the rebound.
        if (world.GetLinearVelocity(ball).y >= 0.0f && bottom < 0.05f) hitFloor = true;
        if (hitFloor) rebound = std::max(rebound, bottom);
    }
    ASSERT_TRUE(hitFloor);
    EXPECT_GE(rebound / drop, c.minRatio);
    EXPECT_LE(rebound / drop, c.maxRatio);
}

// e = 0.8 should give e^2 = 0.64 of the drop height.
INSTANTIATE_TEST_SUITE_P(Restitution, Bounce,
                         ::testing::Values(BounceCase{0.0f, 0.0f, 0.01f},
                                           BounceCase{0.8f, 0.58f, 0.70f}));

class SlopeRoll : public ::testing::TestWithParam<float> {};

// Rolling without slipping: a = 5/7 g sin(angle) for a solid ball.
TEST_P(SlopeRoll, BallAcceleratesAtFiveSeventhsOfGravityAlongSlope) {
    const float angle = glm::radians(GetParam());
    World world;
    BodyDef slopeDef;
    slopeDef.type = BodyType::Static;
    slopeDef.rotation = glm::angleAxis(angle, glm::vec3{0, 0, 1});
    BodyId slope = world.CreateBody(slopeDef);
    world.CreateBox(slope, ShapeDef{}, Box{{}, {1, 0, 0, 0}, {60.0f, 0.5f, 5.0f}});
    // Turning by a positive angle about z lifts the +x end, so downhill points to -x. The slope's
    // half thickness and the ball's radius are both 0.5, which puts the ball's centre 1.0 along
    // the normal from the slope's middle plane.
    glm::vec3 normal{-std::sin(angle), std::cos(angle), 0.0f};
    glm::vec3 down{-std::cos(angle), -std::sin(angle), 0.0f};
    glm::vec3 start = normal * 1.0f + down * -20.0f;  // on the surface, up the slope
    BodyId ball = AddBall(world, start, 0.5f, 2.0f);

    StepFor(world, 10);  // let the contact settle
    float v0 = glm::dot(world.GetLinearVelocity(ball), down);
    StepFor(world, 75);
    float v1 = glm::dot(world.GetLinearVelocity(ball), down);
    float measured = (v1 - v0) / (75 * kStep);
    // At 30 degrees this is 5/7 * 9.81 * 0.5, about 3.50, with a tolerance of 0.07. A ball sliding
    // without friction would reach 4.9.
    float expected = 5.0f / 7.0f * 9.81f * std::sin(angle);
    EXPECT_NEAR(measured, expected, 0.02f * expected);
    // Still on the surface, not bouncing or sinking.
    EXPECT_NEAR(glm::dot(world.GetPosition(ball), normal), 1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeRoll, ::testing::Values(10.0f, 20.0f, 30.0f));

}  // namespace
}  // namespace physics_test
