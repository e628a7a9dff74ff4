// Begin events: once per new touch or overlap, never for disabled or destroyed shapes.
#include <gtest/gtest.h>

#include "physics_test_scenes.h"

namespace physics_test {
namespace {

struct Counts {
    int contacts = 0;
    int triggers = 0;
};

// The event lists are read after every step because they hold only that step's events; reading
// once at the end would miss the earlier ones.
Counts StepAndCount(World& world, int steps) {
    Counts counts;
    for (int i = 0; i < steps; ++i) {
        world.Step(kStep);
        counts.contacts += int(world.ContactBeginEvents().size());
        counts.triggers += int(world.TriggerBeginEvents().size());
    }
    return counts;
}

TEST(Events, RestingBallReportsOneContactThenOneMorePerNewBounce) {
    World world;
    ShapeId floor = AddFloor(world);
    BodyId ball = AddBall(world, {0, 2, 0});
    world.Step(kStep);
    Counts first = StepAndCount(world, 100);
    EXPECT_EQ(first.contacts, 1);
    // Thrown up at 6, the ball is back after 2 * 6 / 9.81, about 1.2 seconds or 61 steps, so the
    // 100 steps include the landing.
    world.SetLinearVelocity(ball, {0, 6, 0});
    Counts second = StepAndCount(world, 100);
    EXPECT_EQ(second.contacts, 1);
    EXPECT_TRUE(world.IsValid(floor));
}

TEST(Events, TriggerReportsEnterOncePerOverlapAndNeverAfterDisable) {
    World world;
    BodyDef def;
    def.type = BodyType::Static;
    def.position = {0, 0, 5};
    BodyId gate = world.CreateBody(def);
    ShapeDef triggerDef;
    triggerDef.isTrigger = true;
    ShapeId trigger = world.CreateBox(gate, triggerDef, Box{{}, {1, 0, 0, 0}, {2, 2, 1}});

    // The ball overlaps the gate while its centre is between z = 3.5 and 6.5, some 30 steps at 0.1
    // each, yet only one enter may be reported.
    BodyId ball = AddBall(world, {0, 0, 0});
    world.SetGravityEnabled(ball, false);
    world.SetLinearVelocity(ball, {0, 0, 5});
    Counts through = StepAndCount(world, 100);  // in, stays a while, out
    EXPECT_EQ(through.triggers, 1);
    EXPECT_EQ(through.contacts, 0);
    EXPECT_GT(world.GetPosition(ball).z, 8.0f);  // triggers do not stop anything

    world.SetLinearVelocity(ball, {0, 0, -5});
    world.SetEnabled(trigger, false);
    // The same path backwards crosses the gate again, so an enter would come if the disabled
    // trigger still took part.
    Counts back = StepAndCount(world, 100);
    EXPECT_EQ(back.triggers, 0);
}

TEST(Events, DestroyedShapeStopsTakingPartAtOnce) {
    World world;
    AddFloor(world);
    BodyId crate = AddBox(world, {0, 0.5f, 0});
    StepFor(world, 20);
    ShapeId wallShape;
    {
        BodyDef def;
        def.type = BodyType::Static;
        def.position = {0, 0.5f, 3};
        BodyId wall = world.CreateBody(def);
        wallShape = world.CreateBox(wall, ShapeDef{}, Box{{}, {1, 0, 0, 0}, {2, 2, 0.1f}});
    }
    BodyId ball = AddBall(world, {0, 0.5f, 6});
    world.SetLinearVelocity(ball, {0, 0, -10});
    // Destroyed before a single step has seen it. Were it still there, the ball would stop at z =
    // 3 + 0.1 + 0.5 = 3.6 instead of getting below 2.
    world.DestroyShape(wallShape);
    EXPECT_FALSE(world.IsValid(wallShape));
    StepFor(world, 30);
    EXPECT_LT(world.GetPosition(ball).z, 2.0f);  // went straight through where the wall was
    EXPECT_TRUE(world.IsValid(crate));
}

// Contact moves neither kind of body, so such a pair must stay silent even while the sled slides.
TEST(Events, KinematicAndStaticShapesDoNotReportToEachOther) {
    World world;
    AddFloor(world);
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.position = {0, 0.25f, 0};
    BodyId sled = world.CreateBody(def);
    world.CreateBox(sled, ShapeDef{}, Box{});
    world.SetLinearVelocity(sled, {1, 0, 0});
    Counts counts = StepAndCount(world, 20);
    EXPECT_EQ(counts.contacts, 0);
}

}  // namespace
}  // namespace physics_test
