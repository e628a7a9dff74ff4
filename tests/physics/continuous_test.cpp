// Fast balls against thin plates: a trigger plate reports exactly one enter, a solid plate stops
// the ball, whatever the angle and wherever between two steps the crossing falls.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_test_scenes.h"

namespace physics_test {
namespace {

constexpr int kAngles = 100;
constexpr float kSpeed = 60.0f;

struct Shot {
    glm::vec3 start;
    glm::vec3 direction;
};

// Shot i of kAngles at the centre of a plate in the x-y plane: polar angle up to 75 degrees,
// azimuth turning, and a start distance that moves the crossing through a whole step.
Shot MakeShot(int i) {
    float polar = glm::radians(75.0f) * float(i) / float(kAngles - 1);
    float azimuth = glm::radians(137.5f) * float(i);
    glm::vec3 direction{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                        -std::cos(polar)};
    float distance = 3.0f + kSpeed * kStep * float(i) / float(kAngles);
    return {-direction * distance, direction};
}

// A static 10 x 10 plate, 0.1 thick, centred at the origin.
ShapeId AddPlate(World& world, bool trigger) {
    BodyDef def;
    def.type = BodyType::Static;
    BodyId body = world.CreateBody(def);
    ShapeDef shape;
    shape.isTrigger = trigger;
    return world.CreateBox(body, shape, Box{{}, {1, 0, 0, 0}, {5.0f, 5.0f, 0.05f}});
}

BodyId AddShotBall(World& world, const Shot& shot) {
    BodyDef def;
    def.position = shot.start;
    def.linearVelocity = shot.direction * kSpeed;
    def.useGravity = false;
    def.angularDamping = 0.0f;
    BodyId ball = world.CreateBody(def);
    world.CreateSphere(ball, ShapeDef{}, Sphere{{}, 0.5f});
    return ball;
}

TEST(Continuous, FastBallCrossesThinTriggerWithExactlyOneEnterAtEveryAngle) {
    for (int i = 0; i < kAngles; ++i) {
        World world;
        ShapeId plate = AddPlate(world, true);
        Shot shot = MakeShot(i);
        BodyId ball = AddShotBall(world, shot);
        int enters = 0;
        for (int step = 0; step < 10; ++step) {
            world.Step(kStep);
            for (const auto& e : world.TriggerBeginEvents()) {
                EXPECT_EQ(e.a, plate);
                enters += 1;
            }
        }
        EXPECT_EQ(enters, 1) << "shot " << i;
        EXPECT_LT(world.GetPosition(ball).z, -1.0f) << "shot " << i << " did not pass";
    }
}

TEST(Continuous, FastBallStopsAtThinSolidWallAtEveryAngle) {
    for (int i = 0; i < kAngles; ++i) {
        World world;
        AddPlate(world, false);
        Shot shot = MakeShot(i);
        BodyId ball = AddShotBall(world, shot);
        int hits = 0;
        for (int step = 0; step < 10; ++step) {
            world.Step(kStep);
            hits += int(world.ContactBeginEvents().size());
            // The ball's centre never gets past the near face of the plate.
            ASSERT_GT(world.GetPosition(ball).z, 0.05f) << "shot " << i << " step " << step;
        }
        EXPECT_EQ(hits, 1) << "shot " << i;
        EXPECT_LT(std::fabs(world.GetLinearVelocity(ball).z), 0.5f) << "shot " << i;
    }
}

TEST(Continuous, BallRollingFastOnFloorIsNotHeldBack) {
    World world;
    AddFloor(world);
    BodyId ball = AddBall(world, {0.0f, 0.5f, -40.0f}, 0.5f, 1.0f);
    world.SetAngularVelocity(ball, {80.0f, 0.0f, 0.0f});  // already rolling
    for (int i = 0; i < 50; ++i) {
        glm::vec3 v = world.GetLinearVelocity(ball);
        world.SetLinearVelocity(ball, {0.0f, v.y, 40.0f});
        world.Step(kStep);
    }
    EXPECT_NEAR(world.GetPosition(ball).z, 0.0f, 0.05f);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace physics_test
