// Resting contact: stacks and pyramids must stand still and then fall asleep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "physics_test_scenes.h"

namespace physics_test {
namespace {

TEST(Stacking, TenBoxStackStandsForTenSeconds) {
    World world;
    AddFloor(world);
    std::vector<BodyId> boxes;
    for (int i = 0; i < 10; ++i)
        boxes.push_back(AddBox(world, {0.0f, 0.5f + float(i), 0.0f}));
    glm::vec3 topStart = world.GetPosition(boxes.back());
    for (int i = 0; i < 500; ++i) {
        world.Step(kStep);
        ASSERT_LT(glm::length(world.GetPosition(boxes.back()) - topStart), 0.01f) << "step " << i;
    }
}

TEST(Stacking, TwentyRowPyramidSettlesAndFallsAsleep) {
    World world;
    AddFloor(world);
    std::vector<BodyId> boxes = AddPyramid(world, 20);
    ASSERT_EQ(boxes.size(), 210u);
    std::vector<glm::vec3> start;
    for (BodyId b : boxes)
        start.push_back(world.GetPosition(b));
    int asleepAt = -1;
    for (int i = 0; i < 500 && asleepAt < 0; ++i) {
        world.Step(kStep);
        if (world.Stats().awakeBodies == 0) asleepAt = i;
    }
    EXPECT_GE(asleepAt, 0) << "pyramid still awake after 10 s";
    float drift = 0.0f;
    for (size_t i = 0; i < boxes.size(); ++i) {
        drift = std::max(drift, glm::length(world.GetPosition(boxes[i]) - start[i]));
    }
    EXPECT_LT(drift, 0.02f);
    // Asleep means frozen in place: more steps change nothing.
    uint64_t hash = world.StateHash();
    StepFor(world, 20);
    EXPECT_EQ(world.StateHash(), hash);
}

TEST(Stacking, HitWakesSleepingPyramid) {
    World world;
    AddFloor(world);
    std::vector<BodyId> boxes = AddPyramid(world, 5);
    StepFor(world, 200);
    ASSERT_FALSE(world.IsAwake(boxes.back()));
    BodyId ball = AddBall(world, {-8.0f, 0.5f, 0.0f}, 0.5f, 20.0f);
    world.SetLinearVelocity(ball, {15.0f, 0.0f, 0.0f});
    StepFor(world, 30);
    EXPECT_TRUE(world.IsAwake(boxes.front()));
    EXPECT_GT(glm::length(world.GetPosition(boxes.front()) - glm::vec3(-2, 0.5f, 0)), 0.1f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Boxes dropped at odd angles land on edges and corners first (the edge-edge and clipped-face
// manifolds) and must end flat on a face, asleep.
TEST(Stacking, TumblingBoxesComeToRestFlatOnAFace) {
    World world;
    AddFloor(world);
    std::vector<BodyId> boxes;
    for (int i = 0; i < 8; ++i) {
        BodyDef def;
        def.position = {float(i) * 3.0f - 10.0f, 2.0f + 0.3f * float(i), 0.0f};
        glm::vec3 axis = glm::normalize(glm::vec3{1.0f, float(i % 3), float(i % 2) + 0.5f});
        def.rotation = glm::angleAxis(0.4f + 0.35f * float(i), axis);
        def.angularVelocity = {0.0f, float(i % 4), 0.0f};
        BodyId box = world.CreateBody(def);
        world.CreateBox(box, ShapeDef{}, Box{{}, {1, 0, 0, 0}, {0.5f, 0.25f, 0.4f}});
        boxes.push_back(box);
    }
    StepFor(world, 400);
    EXPECT_EQ(world.Stats().awakeBodies, 0);
    const float halves[3] = {0.5f, 0.25f, 0.4f};
    for (BodyId box : boxes) {
        glm::quat q = world.GetRotation(box);
        // One box axis points straight up or down; the centre sits that half size high.
        int up = -1;
        for (int k = 0; k < 3; ++k) {
            glm::vec3 axis{0.0f};
            axis[k] = 1.0f;
            if (std::fabs(glm::dot(q * axis, glm::vec3{0, 1, 0})) > 0.999f) up = k;
        }
        ASSERT_GE(up, 0) << "box resting on an edge";
        EXPECT_NEAR(world.GetPosition(box).y, halves[up], 0.01f);
    }
}

// Falling asleep at the sleep time, not a step later: steps of a quarter second add up to the
// half-second sleep time exactly, so a body still for two steps sleeps at the second. Two boxes
// side by side sleep only once both have been still for that long.
TEST(Sleep, BodiesSleepAtTheSleepTimeExactly) {
    engine::physics::WorldDef def;
    def.gravity = {0, 0, 0};
    def.timeToSleep = 0.5f;
    World world(def);
    BodyId alone = AddBox(world, {-10, 5, 0});
    BodyId first = AddBox(world, {10, 5, 0});
    BodyId second = AddBox(world, {11, 5, 0});
    world.Step(0.25f);
    EXPECT_TRUE(world.IsAwake(alone));
    world.SetLinearVelocity(second, {0, 0, 0.001f});  // slow, but setting it restarts its clock
    world.Step(0.25f);
    EXPECT_FALSE(world.IsAwake(alone));
    EXPECT_TRUE(world.IsAwake(first));
    EXPECT_TRUE(world.IsAwake(second));
    world.Step(0.25f);
    EXPECT_FALSE(world.IsAwake(first));
    EXPECT_FALSE(world.IsAwake(second));
}

}  // namespace
}  // namespace physics_test
