// Physics through scene components: bodies and colliders made from components, poses written
// back, colliders on children and scaled objects, and contact calls that change the scene.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Object;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::SphereCollider;

constexpr double kFrame = 0.02;  // one physics step per frame

// Records contact calls by the other collider's object name, and runs an optional reaction.
class ContactLog : public engine::Component {
public:
    ENGINE_COMPONENT(ContactLog, engine::Component)
    std::vector<std::string> collisions;
    std::vector<std::string> triggers;
    std::function<void(Collider&)> onCollision;
    std::function<void(Collider&)> onTrigger;

    // The name is stored before the reaction runs, because a reaction may destroy, disable or
    // reparent the other object. An empty std::function would throw when called, hence the check.
    void OnCollisionEnter(Collider& other) override {
        collisions.push_back(other.object().name());
        if (onCollision) onCollision(other);
    }
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(other.object().name());
        if (onTrigger) onTrigger(other);
    }
};

// Each test gets its own fixture and so its own Engine. The tests that change a settled scene in
// several ways build a further Engine per case, so that no case inherits objects or sleeping
// bodies from the one before.
class ScenePhysics : public ::testing::Test {
protected:
    engine::Scene& scene() { return engine_.scene(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine_.RunFrame(kFrame);
    }

    // A collider without a Rigidbody is static. SetSize takes full lengths, unlike the half
    // extents of physics::Box, so a height of 1 centred at y = -0.5 puts the top face at y = 0.
    Object& Floor() {
        Object& floor = scene().CreateObject("Floor");
        floor.transform().SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        return floor;
    }

    Object& Ball(const std::string& name, glm::vec3 position, float mass = 1.0f) {
        Object& ball = scene().CreateObject(name);
        ball.transform().SetLocalPosition(position);
        Rigidbody& rb = ball.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        ball.AddComponent<SphereCollider>().SetRadius(0.5f);
        return ball;
    }

    Object& TriggerBox(const std::string& name, glm::vec3 position, glm::vec3 size) {
        Object& box = scene().CreateObject(name);
        box.transform().SetLocalPosition(position);
        BoxCollider& collider = box.AddComponent<BoxCollider>();
        collider.SetSize(size);
        collider.SetTrigger(true);
        return box;
    }

    engine::Engine engine_;
};

TEST_F(ScenePhysics, BallFallsOntoFloorAndItsObjectFollowsTheBody) {
    Floor();
    Object& ball = Ball("Ball", {0, 3, 0});
    // The ball falls 2.5 units in about 0.71 seconds, or 36 frames; the rest of the 100 leave it
    // time to come to rest and fall asleep.
    Frames(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.01f);
    EXPECT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(ScenePhysics, ScaledObjectGivesALargerCollider) {
    Floor();
    Object& ball = Ball("Ball", {0, 3, 0});
    // The collider takes on the object's scale: radius 0.5 times 2 rests at 1.0, and times 3 at
    // 1.5. The second change leaves the sphere 0.5 deep in the floor, and it has to be pushed out
    // within 60 frames.
    ball.transform().SetLocalScale(glm::vec3{2.0f});
    Frames(100);
    EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.01f);
    // Growing while resting lifts it out of the floor.
    ball.transform().SetLocalScale(glm::vec3{3.0f});
    Frames(60);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.02f);
}

TEST_F(ScenePhysics, ChildColliderMovesWithTheAncestorsBodyAndReportsToBoth) {
    Floor();
    Object& cart = scene().CreateObject("Cart");
    cart.transform().SetLocalPosition({0, 2, 0});
    cart.AddComponent<Rigidbody>();
    ContactLog& cartLog = cart.AddComponent<ContactLog>();
    // The cart has the body but no collider, the wheel the collider but no body; the shape must be
    // attached to the cart's body at the wheel's offset of -0.5.
    Object& wheel = scene().CreateObject("Wheel", &cart);
    wheel.transform().SetLocalPosition({0, -0.5f, 0});
    wheel.AddComponent<SphereCollider>().SetRadius(0.25f);
    ContactLog& wheelLog = wheel.AddComponent<ContactLog>();
    Frames(100);
    // The wheel's bottom rests on the floor: cart at 0.25 + 0.5.
    EXPECT_NEAR(cart.transform().position().y, 0.75f, 0.01f);
    EXPECT_EQ(wheel.GetComponent<SphereCollider>()->attachedRigidbody(),
              cart.GetComponent<Rigidbody>());
    EXPECT_TRUE(cart.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(cartLog.collisions, std::vector<std::string>{"Floor"});
    EXPECT_EQ(wheelLog.collisions, std::vector<std::string>{"Floor"});
}

TEST_F(ScenePhysics, TiltedBoxTumblesFlatAndFallsAsleep) {
    Floor();
    Object& crate = scene().CreateObject("Crate");
    crate.transform().SetLocalPosition({0, 2, 0});
    crate.transform().SetLocalEulerAngles({30, 20, 10});
    crate.AddComponent<Rigidbody>();
    // Lying flat, the box rests at half its height, 0.25; balanced on a side it would rest at 0.5,
    // so the height also tells which face is down.
    crate.AddComponent<BoxCollider>().SetSize({1, 0.5f, 1});
    Frames(200);
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.01f);
    EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(ScenePhysics, TriggerCallsReachBothSidesOnce) {
    Object& gate = TriggerBox("Finish", {0, 0.5f, 5}, {4, 4, 0.1f});
    ContactLog& gateLog = gate.AddComponent<ContactLog>();
    Object& ball = Ball("Player", {0, 0.5f, 0});
    ContactLog& ballLog = ball.AddComponent<ContactLog>();
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.SetUseGravity(false);
    // At 30 units per second the ball moves 0.6 a frame. Its centre ends two steps, at z = 4.8 and
    // 5.4, within the 1.1 units where it overlaps the gate, and still only one call per side is
    // due.
    rb.SetVelocity({0, 0, 30});
    Frames(30);
    EXPECT_EQ(ballLog.triggers, std::vector<std::string>{"Finish"});
    EXPECT_EQ(gateLog.triggers, std::vector<std::string>{"Player"});
    EXPECT_GT(ball.transform().position().z, 10.0f);
}

TEST_F(ScenePhysics, WallColliderDestroyedInsideTheCallCountsOnceAndStillBreaksTheWall) {
    Object& wall = TriggerBox("Wall", {0, 0.5f, 3}, {4, 4, 1});
    int wallBreaks = 0;
    wall.AddComponent<ContactLog>().onTrigger = [&](Collider&) { ++wallBreaks; };
    // Two balls reach the wall in the same step; the first destroys its collider.
    int counted = 0;
    // Both balls move 0.1 a frame and cover the 0.4 to the wall's face at z = 2.5 together, so two
    // touches come from one step. The first call marks the collider for destruction, after which
    // the second ball's touch must be dropped.
    for (float x : {-1.0f, 1.0f}) {
        Object& ball = Ball("Player", {x, 0.5f, 1.6f});
        ball.GetComponent<Rigidbody>()->SetUseGravity(false);
        ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
        // The reaction runs later, inside Frames, when this pass of the loop is over. It may
        // therefore use counted and the fixture, which still live, but not x.
        ball.AddComponent<ContactLog>().onTrigger = [&](Collider& other) {
            ++counted;
            scene().Destroy(other);
        };
    }
    Frames(60);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(wallBreaks, 1);
    EXPECT_EQ(wall.GetComponent<BoxCollider>(), nullptr);
    EXPECT_NE(scene().Find(wall.id()), nullptr);  // the wall object stays
}

TEST_F(ScenePhysics, PropStuckToBallInsideTheCallRidesAlongWithoutColliding) {
    Floor();
    Object& ball = Ball("Player", {0, 0.5f, 0}, 10.0f);
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    rb.SetConstraints(RigidbodyConstraints::FreezePositionX);
    Object& prop = scene().CreateObject("Coin");
    prop.SetTag("Props");
    prop.transform().SetLocalPosition({0, 0.4f, 2});
    prop.AddComponent<BoxCollider>().SetSize(glm::vec3{0.4f});
    // The floor also causes calls, so the tag is checked first. The collider is switched off
    // before the reparenting because an enabled collider under the ball would become part of the
    // ball's body.
    ball.AddComponent<ContactLog>().onCollision = [&](Collider& other) {
        if (!other.object().CompareTag("Props")) return;
        other.SetEnabled(false);
        // Passing true keeps the world pose, so the prop stays where it was touched and from then
        // on turns and moves with the ball.
        other.object().SetParent(&ball, true);
    };
    // The speed is set again before each frame, so 100 frames cover about 100 * 0.02 * 5 = 10
    // units; only what the touch takes away within its own frame is left for the tolerance.
    for (int i = 0; i < 100; ++i) {
        glm::vec3 v = rb.velocity();
        rb.SetVelocity({0, v.y, 5});
        Frames(1);
    }
    EXPECT_EQ(prop.parent(), &ball);
    EXPECT_NEAR(ball.transform().position().z, 10.0f, 0.2f);
    // Stuck where it touched: ball radius plus the prop's half size from the centre.
    EXPECT_NEAR(glm::length(prop.transform().position() - ball.transform().position()), 0.7f,
                0.05f);
    EXPECT_EQ(ball.transform().position().x, 0.0f);
}

TEST_F(ScenePhysics, ObjectsDestroyedOrDeactivatedInsideCallsAreSafe) {
    Floor();
    Object& a = Ball("A", {0, 2, 0});
    Object& b = Ball("B", {0, 3.2f, 0});
    // Both reactions belong to the same touch: A's destroys B and B's deactivates A. Whichever
    // runs first, the other must still run, as the checks below want B gone and A inactive. A also
    // hears about the floor, hence the name check.
    a.AddComponent<ContactLog>().onCollision = [&](Collider& other) {
        if (other.object().name() == "B") scene().Destroy(other.object());
    };
    b.AddComponent<ContactLog>().onCollision = [&](Collider&) { a.SetActive(false); };
    Frames(120);
    EXPECT_EQ(scene().FindByName("B"), nullptr);
    EXPECT_FALSE(a.activeSelf());
    // Activating A again must give it a working body and shape: without them it would not come to
    // rest at its radius, 0.5.
    a.SetActive(true);
    Frames(60);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
}

TEST_F(ScenePhysics, ColliderChangesReachAShapeAtRest) {
    struct Case {
        const char* what;
        std::function<void(SphereCollider&)> change;
        float restingY;
    };
    const std::vector<Case> cases = {
        {"radius grown", [](SphereCollider& c) { c.SetRadius(1.0f); }, 1.0f},
        {"centre raised",
         [](SphereCollider& c) {
             // The sphere's centre is now 0.25 above the object, so the sphere rests at 0.5 with
             // the object at 0.5 - 0.25 = 0.25.
             c.SetCenter({0, 0.25f, 0});
         },
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine host;
        engine::Scene& scene = host.scene();
        Object& floor = scene.CreateObject("Floor");
        floor.transform().SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        Object& ball = scene.CreateObject("Ball");
        ball.transform().SetLocalPosition({0, 0.5f, 0});
        ball.AddComponent<Rigidbody>();
        SphereCollider& collider = ball.AddComponent<SphereCollider>();
        for (int i = 0; i < 100; ++i)
            host.RunFrame(kFrame);
        // The change has to reach a body that is asleep, and must wake it; a ball still awake
        // would prove less.
        ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
        c.change(collider);
        for (int i = 0; i < 100; ++i)
            host.RunFrame(kFrame);
        EXPECT_NEAR(ball.transform().position().y, c.restingY, 0.02f);
    }
}

TEST_F(ScenePhysics, GameCodeMovesTeleportTheBody) {
    Floor();
    Object& ball = Ball("Ball", {0, 0.5f, 0});
    Frames(10);
    // Set on the transform, not through the Rigidbody. The step must carry this to the body first;
    // writing the body's old pose back would undo the move.
    ball.transform().SetPosition({5, 0.5f, 7});
    Frames(1);
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().z, 7.0f, 1e-4f);
}

TEST_F(ScenePhysics, BallUnderAMovingParentIsWrittenBackUnderTheParentAsItIsNow) {
    Object& holder = scene().CreateObject("Holder");
    holder.transform().SetLocalPosition({1, 4, -2});
    Object& ball = Ball("Ball", {0.5f, 0, 0});
    // Keeps the world pose. From here the ball's local pose depends on the holder, so writing the
    // body back needs the holder's current matrix, not one kept from an earlier frame.
    ball.SetParent(&holder, true);
    Rigidbody& rb = *ball.GetComponent<Rigidbody>();
    engine::physics::World& world = engine::PhysicsSystem::Of(engine_).world();
    // The holder moves, turns and grows between frames, and keeps still in between.
    const std::vector<std::function<void(engine::Transform&)>> moves = {
        [](engine::Transform& t) {
            t.SetLocalPosition(t.localPosition() + glm::vec3{0.3f, 0.1f, -0.2f});
        },
        [](engine::Transform&) {},
        [](engine::Transform& t) {
            t.RotateAroundWorldAxis({0, 1, 0}, 25.0f);
        },
        [](engine::Transform&) {},
        [](engine::Transform& t) { t.SetLocalScale(t.localScale() * 1.5f); },
        [](engine::Transform&) {},
    };
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < moves.size(); ++i) {
            moves[i](holder.transform());
            Frames(1);
            const glm::vec3 gap = ball.transform().position() - world.GetPosition(rb.bodyId());
            EXPECT_LT(glm::length(gap), 1e-4f) << "round " << round << ", move " << i;
        }
    }
}

TEST_F(ScenePhysics, KinematicBodyFollowsItsObjectAndPushesBalls) {
    Floor();
    Object& pusher = scene().CreateObject("Kicker");
    pusher.transform().SetLocalPosition({0, 1, -2});
    Rigidbody& rb = pusher.AddComponent<Rigidbody>();
    rb.SetKinematic(true);
    rb.SetVelocity({0, 0, 2});
    pusher.AddComponent<BoxCollider>().SetSize({2, 2, 1});
    Object& ball = Ball("Ball", {0, 0.5f, 0});
    // 100 frames at 2 units per second move the pusher 4 units. Its face is 0.5 ahead of its
    // centre and the ball's radius is 0.5, so a ball being pushed is about 1.0 ahead; 0.9 leaves
    // room for slight overlap.
    Frames(100);
    EXPECT_NEAR(pusher.transform().position().z, -2.0f + 2.0f * 100 * 0.02f, 0.01f);
    EXPECT_GT(ball.transform().position().z, pusher.transform().position().z + 0.9f);
}

// Many colliders switched off and on between frames: each one takes part exactly while it is
// enabled and still hears about its own changes, also those whose place in the system's list
// moved when the gaps left by the others were closed.
TEST_F(ScenePhysics, CollidersSwitchedOffAndOnInBulkKeepTheirPlaceInTheWorld) {
    Floor();
    std::vector<Object*> balls;
    for (int i = 0; i < 8; ++i)
        balls.push_back(&Ball("Ball" + std::to_string(i), {2.0f * float(i), 1.0f, 0}));
    auto collider = [&](int i) { return balls[i]->GetComponent<SphereCollider>(); };
    Frames(2);
    for (int i : {1, 2, 3, 4, 5})
        collider(i)->SetEnabled(false);
    // Off and on again with no frame between, so ball 3 must come out as enabled while its
    // neighbours drop out.
    collider(3)->SetEnabled(true);
    Frames(1);
    // These changes come after a frame has dealt with the first ones. Balls 3 and 6, at x = 6 and
    // 12, have both neighbours switched off by now, so a radius of 1.0 touches no other ball.
    collider(7)->SetEnabled(false);
    collider(6)->SetRadius(1.0f);
    collider(3)->SetRadius(1.0f);
    Frames(80);
    // A negative entry marks a ball whose collider is off: it still has its Rigidbody and falls,
    // more than 12 units in the last 80 frames.
    const float restingHeight[8] = {0.5f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f};
    for (int i = 0; i < 8; ++i) {
        float y = balls[i]->transform().position().y;
        if (restingHeight[i] > 0.0f) {
            EXPECT_NEAR(y, restingHeight[i], 0.01f) << "ball " << i;
        } else {
            EXPECT_LT(y, -5.0f) << "ball " << i << " fell through";
        }
    }
}

TEST_F(ScenePhysics, RemovedRigidbodyLeavesItsCollidersStatic) {
    Floor();
    Object& ball = Ball("Ball", {0, 3, 0});
    Frames(5);
    scene().Destroy(*ball.GetComponent<Rigidbody>());
    Frames(1);
    // Read after one frame, in which the destruction takes effect. From then on the height must
    // not change at all; a free body would fall more than 1.7 units in 30 frames.
    float y = ball.transform().position().y;
    Frames(30);
    EXPECT_EQ(ball.transform().position().y, y);
    EXPECT_EQ(ball.GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
}

// The top of the solid shape straight below (x, z), if any.
std::optional<float> TopBelow(engine::Engine& host, float x, float z) {
    // The ray starts at y 20, above the highest top in the cases, 2.5, so the first hit is a top
    // face.
    engine::physics::RayHit hit;
    if (!engine::PhysicsSystem::Of(host).world().RayCast({x, 20, z}, {0, -40, 0}, &hit))
        return std::nullopt;
    return hit.point.y;
}

TEST_F(ScenePhysics, AColliderLeftAloneLongFollowsAnyLaterChange) {
    struct Placed {
        engine::Scene& scene;
        Object& holder;
        Object& pad;  // a static box under the holder, its top at y 0.5 over x 0
        Object& elsewhere;
    };
    struct Case {
        const char* what;
        std::function<void(Placed&)> change;
        float x;                   // where the pad's top is looked for afterwards
        std::optional<float> top;  // none: no longer there
        // Whether nothing may be left at x 0. It is false where the pad keeps covering x 0, for
        // example when it is only raised or resized.
        bool oldPlaceEmpty;
    };
    // The pad is 1 high and centred at y 0. Raising the holder by 2 gives a top of 2 + 0.5 = 2.5,
    // scaling it by 3 gives 1.5, and a height of 4 gives 2. Reparenting without keeping the world
    // pose puts the pad at the new parent's x, 10.
    const std::vector<Case> cases = {
        {"left alone", [](Placed&) {}, 0.0f, 0.5f, false},
        {"moved",
         [](Placed& s) {
             s.pad.transform().SetLocalPosition({5, 0, 0});
         },
         5.0f, 0.5f, true},
        {"parent moved",
         [](Placed& s) {
             s.holder.transform().SetLocalPosition({5, 0, 0});
         },
         5.0f, 0.5f, true},
        {"parent raised",
         [](Placed& s) {
             s.holder.transform().SetLocalPosition({0, 2, 0});
         },
         0.0f, 2.5f, false},
        {"parent scaled",
         [](Placed& s) {
             s.holder.transform().SetLocalScale({1, 3, 1});
         },
         0.0f, 1.5f, false},
        {"moved under another parent", [](Placed& s) { s.pad.SetParent(&s.elsewhere, false); },
         10.0f, 0.5f, true},
        {"size changed",
         [](Placed& s) {
             s.pad.GetComponent<BoxCollider>()->SetSize({2, 4, 2});
         },
         0.0f, 2.0f, false},
        {"destroyed", [](Placed& s) { s.scene.Destroy(s.pad); }, 0.0f, std::nullopt, true},
        {"parent destroyed", [](Placed& s) { s.scene.Destroy(s.holder); }, 0.0f, std::nullopt,
         true},
        {"collider destroyed",
         [](Placed& s) { s.scene.Destroy(*s.pad.GetComponent<BoxCollider>()); }, 0.0f, std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine host;
        engine::Scene& scene = host.scene();
        Object& holder = scene.CreateObject("Holder");
        Object& pad = scene.CreateObject("Pad", &holder);
        pad.AddComponent<BoxCollider>().SetSize({2, 1, 2});
        Object& elsewhere = scene.CreateObject("Elsewhere");
        elsewhere.transform().SetLocalPosition({10, 0, 0});
        for (int i = 0; i < 20; ++i)
            host.RunFrame(kFrame);
        ASSERT_EQ(TopBelow(host, 0, 0), 0.5f);
        Placed s{scene, holder, pad, elsewhere};
        c.change(s);
        // A step on its own first: what is marked for destruction is still in the scene until
        // the frame ends, and already out of the world.
        for (bool wholeFrame : {false, true}) {
            SCOPED_TRACE(wholeFrame ? "after the frame" : "after a step");
            if (wholeFrame) {
                host.RunFrame(kFrame);
            } else {
                engine::PhysicsSystem::Of(host).FixedStep(static_cast<float>(kFrame));
            }
            const std::optional<float> top = TopBelow(host, c.x, 0);
            EXPECT_EQ(top.has_value(), c.top.has_value());
            if (top && c.top) EXPECT_NEAR(*top, *c.top, 1e-4f);
            if (c.oldPlaceEmpty) EXPECT_FALSE(TopBelow(host, 0, 0));
        }
    }
}

TEST_F(ScenePhysics, ASleepingBodyIsTakenAlongWhenItsObjectOrAParentMoves) {
    struct Case {
        const char* what;
        std::function<void(Object& holder, Object& ball, Object& elsewhere)> change;
        float x;
    };
    const std::vector<Case> cases = {
        {"left alone", [](Object&, Object&, Object&) {}, 0.0f},
        {"moved",
         [](Object&, Object& ball, Object&) {
             ball.transform().SetPosition({3, 0.5f, 0});
         },
         3.0f},
        {"parent moved",
         [](Object& holder, Object&, Object&) {
             holder.transform().SetLocalPosition({3, 0, 0});
         },
         3.0f},
        {"moved under another parent",
         [](Object&, Object& ball, Object& elsewhere) { ball.SetParent(&elsewhere, false); },
         10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine host;
        engine::Scene& scene = host.scene();
        Object& floor = scene.CreateObject("Floor");
        floor.transform().SetLocalPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({100, 1, 100});
        Object& holder = scene.CreateObject("Holder");
        Object& ball = scene.CreateObject("Ball", &holder);
        ball.transform().SetLocalPosition({0, 0.5f, 0});
        Rigidbody& rb = ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>();
        Object& elsewhere = scene.CreateObject("Elsewhere");
        elsewhere.transform().SetLocalPosition({10, 0, 0});
        for (int i = 0; i < 100; ++i)
            host.RunFrame(kFrame);
        // Only a sleeping body is of interest here: its object's pose changes from outside while
        // the body itself has no motion to write back.
        ASSERT_TRUE(rb.IsSleeping());
        c.change(holder, ball, elsewhere);
        host.RunFrame(kFrame);
        // The body itself, not only its object: a body left behind would hold the old place.
        const glm::vec3 body = engine::PhysicsSystem::Of(host).world().GetPosition(rb.bodyId());
        EXPECT_NEAR(body.x, c.x, 1e-3f);
        EXPECT_NEAR(ball.transform().position().x, c.x, 1e-3f);
    }
}

}  // namespace

namespace {

// Counts warnings through a log sink of its own while console output is off, so the expected
// refusals can be checked without filling the test output.
class ComponentBadInput : public ScenePhysics {
protected:
    void SetUp() override {
        engine::SetConsoleLogEnabled(false);
        // The sink captures this, so TearDown has to remove it by the returned id before the
        // fixture is gone; a later log call would otherwise write to a dead object.
        sink_ = engine::AddLogSink([this](engine::LogLevel level, std::string_view) {
            if (level == engine::LogLevel::Warning) ++warnings_;
        });
    }
    void TearDown() override {
        engine::RemoveLogSink(sink_);
        engine::SetConsoleLogEnabled(true);
    }
    int warnings_ = 0;
    int sink_ = 0;
};

struct BadComponentCall {
    const char* name;
    std::function<void(Rigidbody&, SphereCollider&)> call;
};

// With and without a body behind the component, every bad value is refused once, unchanged.
TEST_F(ComponentBadInput, BadValuesAreRefusedWithOneWarningAndLeaveTheComponentAlone) {
    // NaN makes every ordered comparison false, so a check like value <= 0 alone lets it through;
    // that is why it gets cases next to the zero and negative values.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BadComponentCall cases[] = {
        {"mass zero", [](Rigidbody& rb, SphereCollider&) { rb.SetMass(0.0f); }},
        {"mass NaN", [&](Rigidbody& rb, SphereCollider&) { rb.SetMass(nan); }},
        {"drag negative", [](Rigidbody& rb, SphereCollider&) { rb.SetDrag(-1.0f); }},
        {"velocity NaN",
         [&](Rigidbody& rb, SphereCollider&) {
             rb.SetVelocity({nan, 0, 0});
         }},
        {"force NaN",
         [&](Rigidbody& rb, SphereCollider&) {
             rb.AddForce({0, nan, 0});
         }},
        {"radius zero", [](Rigidbody&, SphereCollider& c) { c.SetRadius(0.0f); }},
        {"friction negative", [](Rigidbody&, SphereCollider& c) { c.SetFriction(-0.1f); }},
    };
    for (bool live : {true, false}) {
        Object& ball = Ball(live ? "Live" : "Inactive", {0, 2, 0}, 3.0f);
        ball.GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
        if (!live) ball.SetActive(false);
        Rigidbody& rb = *ball.GetComponent<Rigidbody>();
        SphereCollider& sphere = *ball.GetComponent<SphereCollider>();
        for (const BadComponentCall& c : cases) {
            if (!live && std::string(c.name) == "force NaN") continue;  // no body: ignored
            SCOPED_TRACE(std::string(c.name) + (live ? " (live)" : " (inactive)"));
            warnings_ = 0;
            c.call(rb, sphere);
            EXPECT_EQ(warnings_, 1);
            // All five values are compared after every call, not just the one it aimed at, so a
            // refused call must leave the others alone as well.
            EXPECT_EQ(rb.mass(), 3.0f);
            EXPECT_EQ(rb.drag(), 0.0f);
            EXPECT_EQ(rb.velocity(), glm::vec3(1, 0, 0));
            EXPECT_EQ(sphere.radius(), 0.5f);
            EXPECT_EQ(sphere.friction(), 0.6f);
        }
    }
    warnings_ = 0;
    // A bad force shows in none of the getters above. If one had been kept for the next step,
    // these frames would use it.
    Frames(3);
    EXPECT_EQ(warnings_, 0);  // nothing bad reached the world
}

}  // namespace
