// World bookkeeping: generational ids, determinism, contact upkeep, and the bad-input guard.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "physics_test_scenes.h"

namespace physics_test {
namespace {

// Non-finite values for the bad-input cases. NaN compares false with every number, so a guard
// written as x < 0 would let it through, which is why it is tried separately from negative and
// infinite values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Ids, StaleIdsReadAsInvalidEvenAfterTheSlotIsReused) {
    World world;
    BodyId first = AddBall(world, {0, 0, 0});
    world.DestroyBody(first);
    EXPECT_FALSE(world.IsValid(first));
    BodyId second = AddBall(world, {1, 0, 0});
    // The new ball must land in the freed slot, otherwise the checks below would pass without
    // reuse being tested. With equal indices, only the generation can tell the two ids apart.
    EXPECT_EQ(second.index, first.index);
    EXPECT_FALSE(world.IsValid(first));
    EXPECT_TRUE(world.IsValid(second));
    // Calls through the stale id touch nothing.
    world.SetLinearVelocity(first, {9, 9, 9});
    // If the setter looked at the index alone, the second ball would now move at (9, 9, 9).
    EXPECT_EQ(world.GetLinearVelocity(second), glm::vec3(0.0f));
    // The ball now in that slot sits at (1, 0, 0), so a zero vector shows that the read did not
    // fall through to it.
    EXPECT_EQ(world.GetPosition(first), glm::vec3(0.0f));
    EXPECT_FALSE(BodyId{}.generation != 0);
    EXPECT_FALSE(world.IsValid(BodyId{}));
}

TEST(Ids, DestroyingABodyInvalidatesItsShapes) {
    World world;
    BodyId body = AddBall(world, {0, 0, 0});
    ShapeId extra = world.CreateBox(body, ShapeDef{}, Box{});
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(extra));
    // Counts every shape, so the one the ball came with must be gone too, not just the extra box.
    EXPECT_EQ(world.Stats().shapes, 0);
}

// A busy scene: a pyramid hit by a ball, spheres falling on it.
uint64_t RunBusyScene(int steps) {
    World world;
    AddFloor(world);
    AddPyramid(world, 6);
    BodyId ball = AddBall(world, {-10, 0.5f, 0}, 0.5f, 10.0f);
    world.SetLinearVelocity(ball, {20, 0, 0});
    // Four layers of five: i % 5 gives x from -2 to 2 and the integer division i / 5 gives y from
    // 8 to 11. Ball 7, for example, starts at (0, 9, 0.3).
    for (int i = 0; i < 20; ++i)
        AddBall(world, {float(i % 5) - 2.0f, 8.0f + float(i / 5), 0.3f});
    StepFor(world, steps);
    return world.StateHash();
}

// Each run builds its own World and the hashes are compared exactly, so even a last-bit difference
// in hashed state between runs fails the test.
TEST(Determinism, SameSceneTwiceGivesTheSameHash) {
    uint64_t a = RunBusyScene(150);
    uint64_t b = RunBusyScene(150);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, RunBusyScene(149));  // the hash does follow the state
}

// Gives each bad call a world with known state and a log sink that collects warnings. The body
// carries a velocity and a pending force, so a refused call that wrongly reset either has
// something to disturb.
class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogEnabled(false);
        // The callback captures this, so TearDown has to remove the sink before the fixture is
        // destroyed.
        sink_ = engine::AddLogSink([this](engine::LogLevel level, std::string_view text) {
            // The view is copied into a string because the text is read after the logging call has
            // returned. Other log levels are ignored so that they can't upset the count of one
            // warning.
            if (level == engine::LogLevel::Warning) warnings_.emplace_back(text);
        });
        AddFloor(world_);
        body_ = AddBall(world_, {0, 3, 0}, 0.5f, 2.0f);
        shape_ = world_.CreateBox(body_, ShapeDef{},
                                  Box{{0, 0, 0.5f}, {1, 0, 0, 0}, {0.2f, 0.2f, 0.2f}});
        world_.SetLinearVelocity(body_, {1, 2, 3});
        world_.AddForce(body_, {10, 0, 0});
    }
    void TearDown() override {
        engine::RemoveLogSink(sink_);
        engine::SetConsoleLogEnabled(true);
    }
    World world_;
    BodyId body_;
    ShapeId shape_;
    std::vector<std::string> warnings_;
    int sink_ = 0;
};

struct BadCall {
    const char* name;
    std::function<void(World&, BodyId, ShapeId)> call;
};

// All cases run in order on the same world, so a call that leaves damage behind also affects the
// ones after it.
TEST_F(BadInput, EveryBadCallIsRefusedWithOneWarningAndChangesNothing) {
    const glm::vec3 nan3{kNaN, 0, 0};
    const glm::vec3 inf3{0, kInf, 0};
    const BadCall cases[] = {
        {"force NaN", [&](World& w, BodyId b, ShapeId) { w.AddForce(b, nan3); }},
        {"force inf", [&](World& w, BodyId b, ShapeId) { w.AddForce(b, inf3); }},
        {"velocity NaN", [&](World& w, BodyId b, ShapeId) { w.SetLinearVelocity(b, nan3); }},
        {"velocity inf", [&](World& w, BodyId b, ShapeId) { w.SetLinearVelocity(b, inf3); }},
        {"angular velocity NaN",
         [&](World& w, BodyId b, ShapeId) { w.SetAngularVelocity(b, nan3); }},
        {"position NaN",
         [&](World& w, BodyId b, ShapeId) {
             // The rotation is a valid identity, so only the position can be the reason for
             // refusal. The other cases likewise spoil one argument at a time.
             w.SetTransform(b, nan3, {1, 0, 0, 0});
         }},
        {"rotation zero",
         [&](World& w, BodyId b, ShapeId) {
             // A quaternion of length zero can't be normalised into a rotation.
             w.SetTransform(b, {}, {0, 0, 0, 0});
         }},
        {"mass zero", [&](World& w, BodyId b, ShapeId) { w.SetMass(b, 0.0f); }},
        {"mass negative", [&](World& w, BodyId b, ShapeId) { w.SetMass(b, -1.0f); }},
        {"mass NaN", [&](World& w, BodyId b, ShapeId) { w.SetMass(b, kNaN); }},
        {"damping negative", [&](World& w, BodyId b, ShapeId) { w.SetLinearDamping(b, -1.0f); }},
        {"angular damping inf", [&](World& w, BodyId b, ShapeId) { w.SetAngularDamping(b, kInf); }},
        {"box size zero",
         [&](World& w, BodyId, ShapeId s) {
             w.SetBox(s, Box{{}, {1, 0, 0, 0}, {0, 1, 1}});
         }},
        {"box size NaN",
         [&](World& w, BodyId, ShapeId s) {
             w.SetBox(s, Box{{}, {1, 0, 0, 0}, {1, kNaN, 1}});
         }},
        {"sphere call on a box", [&](World& w, BodyId, ShapeId s) { w.SetSphere(s, Sphere{}); }},
        {"new sphere radius negative",
         [&](World& w, BodyId b, ShapeId) {
             w.CreateSphere(b, ShapeDef{}, Sphere{{}, -1.0f});
         }},
        {"new box size inf",
         [&](World& w, BodyId b, ShapeId) {
             w.CreateBox(b, ShapeDef{}, Box{{}, {1, 0, 0, 0}, inf3});
         }},
        {"friction NaN", [&](World& w, BodyId, ShapeId s) { w.SetFriction(s, kNaN); }},
        {"bounciness negative", [&](World& w, BodyId, ShapeId s) { w.SetRestitution(s, -0.5f); }},
        {"body mass zero",
         [&](World& w, BodyId, ShapeId) {
             BodyDef d;
             d.mass = 0.0f;
             w.CreateBody(d);
         }},
        {"body velocity NaN",
         [&](World& w, BodyId, ShapeId) {
             BodyDef d;
             d.linearVelocity = nan3;
             w.CreateBody(d);
         }},
        {"step NaN", [&](World& w, BodyId, ShapeId) { w.Step(kNaN); }},
        {"step zero", [&](World& w, BodyId, ShapeId) { w.Step(0.0f); }},
    };
    for (const BadCall& c : cases) {
        SCOPED_TRACE(c.name);
        // The baseline is read again for each case, so a failure is reported against the call that
        // caused it.
        uint64_t hash = world_.StateHash();
        engine::physics::WorldStats stats = world_.Stats();
        float mass = world_.GetMass(body_);
        int rejected = world_.RejectedCalls();
        warnings_.clear();
        c.call(world_, body_, shape_);
        EXPECT_EQ(world_.RejectedCalls(), rejected + 1);
        // Fatal, unlike its neighbours, because the next line reads warnings_[0].
        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find("physics"), std::string::npos);
        EXPECT_EQ(world_.StateHash(), hash);
        // A refused create call must not leave a half-made body or shape behind.
        EXPECT_EQ(world_.Stats().bodies, stats.bodies);
        EXPECT_EQ(world_.Stats().shapes, stats.shapes);
        EXPECT_EQ(world_.GetMass(body_), mass);
    }
    // The world still steps normally, with the earlier good force still pending.
    world_.Step(kStep);
    EXPECT_TRUE(std::isfinite(world_.GetPosition(body_).y));
    // Starting at x velocity 1, force 10 on mass 2 adds 5 * kStep in one step. The x axis is used
    // because gravity acts along y, and the ball at height 3 touches nothing that could slow it.
    EXPECT_NEAR(world_.GetLinearVelocity(body_).x, 1.0f + 10.0f * kStep / 2.0f, 1e-5f);
}

// A box asleep on a floor keeps its one contact until a box that moved parts their bounding
// boxes, whoever moved it: the contact also ends when game code moves the static floor away.
TEST(Contacts, EndWhenAMovedBoxPartsThemAndNotOtherwise) {
    struct Case {
        const char* name;
        bool moveFloor;
        // Read only when moveFloor is set.
        glm::vec3 floorTo;
        bool movePad;
        int contactsAfter;
    };
    const Case cases[] = {
        {"nothing moves", false, {}, false, 1},
        {"a far pad moves", false, {}, true, 1},
        {"the floor shifts a little", true, {0.05f, -0.5f, 0}, false, 1},
        {"the floor goes away", true, {0, -50, 0}, false, 0},
    };
    for (const Case& c : cases) {
        World world;
        BodyDef still;
        still.type = BodyType::Static;
        // With a half height of 0.5 this puts the floor's top at y = 0, where the box's bottom
        // face rests.
        still.position = {0, -0.5f, 0};
        BodyId floor = world.CreateBody(still);
        world.CreateBox(floor, ShapeDef{}, Box{{}, {1, 0, 0, 0}, {5, 0.5f, 5}});
        // Far beyond the floor's edge at x = 5, so the pad never adds a contact of its own.
        still.position = {30, 0, 0};
        BodyId pad = world.CreateBody(still);
        world.CreateBox(pad, ShapeDef{}, Box{{}, {1, 0, 0, 0}, {1, 1, 1}});
        BodyId box = AddBox(world, {0, 0.5f, 0});
        StepFor(world, 100);
        // The box must be asleep before anything moves, since the test is about contacts whose
        // dynamic body is no longer being simulated.
        ASSERT_FALSE(world.IsAwake(box)) << c.name;
        ASSERT_EQ(world.Stats().contacts, 1) << c.name;
        // The small shift moves the floor 0.05 sideways at the same height, so the box still rests
        // on it. The large one drops its top to y = -49.5, well clear of the box.
        if (c.moveFloor) world.SetTransform(floor, c.floorTo, {1, 0, 0, 0});
        if (c.movePad) world.SetTransform(pad, {40, 0, 0}, {1, 0, 0, 0});
        StepFor(world, 3);
        EXPECT_EQ(world.Stats().contacts, c.contactsAfter) << c.name;
    }
}

TEST(RayCast, HitsTheNearestSolidShape) {
    World world;
    AddFloor(world);
    AddBox(world, {0, 0.5f, 5});
    engine::physics::RayHit hit;
    ASSERT_TRUE(world.RayCast({0, 0.5f, 0}, {0, 0, 10}, &hit));
    // The box is centred at z = 5 with half size 0.5, so its near face is at 4.5 and its normal
    // points back towards the ray's start.
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    // Straight down at z = 0 the ray misses the box, which begins at z = 4.5, and meets the
    // floor's top.
    ASSERT_TRUE(world.RayCast({0, 5, 0}, {0, -10, 0}, &hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // Pointing up from y = 5, the ray leaves both shapes behind it.
    EXPECT_FALSE(world.RayCast({0, 5, 0}, {0, 1, 0}, &hit));
}

}  // namespace
}  // namespace physics_test
