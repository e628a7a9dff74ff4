// A contact keeps its manifold while neither body moved (to the bit) and re-tests first the axis
// that last showed a box pair apart. Through a run of poses (touching, still, apart along one
// axis and then another, touching again, turned) every update must leave the manifold the
// narrowphase would work out from scratch, and carry impulses over as it would. A shape resized
// between steps, with its body where it was, must be seen at once, by solid and trigger pairs.
#include <gtest/gtest.h>

#include "engine/physics/internal/narrowphase.h"
#include "engine/physics/internal/world_access.h"
#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace {

namespace physics = engine::physics;
using glm::quat;
using glm::vec3;
using physics::detail::Body;
using physics::detail::Collide;
using physics::detail::Contact;
using physics::detail::kSpeculativeDistance;
using physics::detail::Manifold;
using physics::detail::Place;
using physics::detail::RefreshBodyProxies;
using physics::detail::Shape;
using physics::detail::ShapeKind;
using physics::detail::WorldData;

// Two unit boxes: a dynamic one (body 0) moved by hand above a static one (body 1) at the origin.
struct TwoBoxes : ::testing::Test {
    WorldData w;

    void SetUp() override {
        w.bodies.resize(2);
        w.shapes.resize(2);
        for (uint32_t i = 0; i < 2; ++i) {
            Body& b = w.bodies[i];
            b.alive = true;
            b.type = i == 0 ? physics::BodyType::Dynamic : physics::BodyType::Static;
            b.firstShape = i;
            Shape& s = w.shapes[i];
            s.alive = true;
            s.kind = ShapeKind::Box;
            s.body = i;
            s.halfExtents = vec3{0.5f};
        }
        w.bodies[0].position = vec3{0.0f, 0.99f, 0.0f};
        physics::detail::AddProxy(w, 0);
        physics::detail::AddProxy(w, 1);
    }

    // Moves the dynamic box and updates the contacts as a step does.
    void MoveTo(vec3 position, quat rotation) {
        Body& b = w.bodies[0];
        b.position = position;
        b.rotation = rotation;
        RefreshBodyProxies(w, b, 0.0f);
        physics::detail::UpdateContacts(w);
    }

    // What the narrowphase finds for the poses as they are.
    Manifold Fresh() const {
        Manifold m;
        Collide(Place(w.shapes[0], w.bodies[0].position, w.bodies[0].rotation),
                Place(w.shapes[1], w.bodies[1].position, w.bodies[1].rotation),
                kSpeculativeDistance, &m);
        return m;
    }
};

// Whether the contact's manifold holds exactly the fresh one's normal and points.
void ExpectSameManifold(const Manifold& got, const Manifold& fresh, const char* step) {
    ASSERT_EQ(got.pointCount, fresh.pointCount) << step;
    if (fresh.pointCount > 0) {
        EXPECT_EQ(got.normal, fresh.normal) << step;
    }
    for (int i = 0; i < fresh.pointCount; ++i) {
        EXPECT_EQ(got.points[i].point, fresh.points[i].point) << step << ", point " << i;
        EXPECT_EQ(got.points[i].separation, fresh.points[i].separation) << step;
        EXPECT_EQ(got.points[i].id, fresh.points[i].id) << step;
    }
}

TEST_F(TwoBoxes, EveryUpdateMatchesTheNarrowphaseFromScratch) {
    const quat level{1.0f, 0.0f, 0.0f, 0.0f};
    const quat turned{0.96592583f, 0.0f, 0.25881905f, 0.0f};
    struct Pose {
        const char* name;
        vec3 position;
        quat rotation;
    };
    const Pose poses[] = {
        {"resting", {0.0f, 0.99f, 0.0f}, level},
        {"still", {0.0f, 0.99f, 0.0f}, level},
        {"lifted clear", {0.0f, 1.05f, 0.0f}, level},
        {"higher still", {0.0f, 1.08f, 0.0f}, level},
        {"still while apart", {0.0f, 1.08f, 0.0f}, level},
        {"down beside it: apart along x", {1.05f, 0.9f, 0.0f}, level},
        {"back on top", {0.1f, 0.995f, 0.0f}, level},
        {"turned on top", {0.1f, 0.995f, 0.0f}, turned},
        {"turned, still", {0.1f, 0.995f, 0.0f}, turned},
        {"turned and lifted clear", {0.1f, 1.2f, 0.0f}, turned},
    };
    for (const Pose& pose : poses) {
        MoveTo(pose.position, pose.rotation);
        ASSERT_EQ(w.contacts.size(), 1u) << pose.name;
        ExpectSameManifold(w.contacts[0].manifold, Fresh(), pose.name);
    }
}

TEST_F(TwoBoxes, ImpulsesCarryOverWhenNothingMoved) {
    MoveTo({0.0f, 0.99f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    Manifold& m = w.contacts[0].manifold;
    ASSERT_EQ(m.pointCount, 4);
    for (int i = 0; i < m.pointCount; ++i) {
        m.points[i].normalImpulse = 1.0f + float(i);
        m.points[i].maxNormalImpulse = 0.5f;
    }
    m.frictionImpulse = vec3{0.25f, 0.0f, 0.0f};
    MoveTo({0.0f, 0.99f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    for (int i = 0; i < m.pointCount; ++i) {
        EXPECT_EQ(m.points[i].normalImpulse, 1.0f + float(i)) << i;
        EXPECT_EQ(m.points[i].maxNormalImpulse, 0.0f) << i;  // this step's own, not yet known
    }
    EXPECT_EQ(m.frictionImpulse, vec3(0.25f, 0.0f, 0.0f));
    // Lifted clear, the pair keeps nothing.
    MoveTo({0.0f, 1.1f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.pointCount, 0);
    EXPECT_EQ(m.frictionImpulse, vec3(0.0f));
}

// Through the public world: a box frozen in place just clear of a floor is grown onto it, once
// with a solid floor and once with a trigger floor; neither body moves, and the overlap must be
// seen at the next step all the same.
TEST(ContactUpdate, AShapeGrownInPlaceTouchesAtTheNextStep) {
    for (bool trigger : {false, true}) {
        physics::World world;
        physics::BodyDef floorDef;
        floorDef.type = physics::BodyType::Static;
        floorDef.position = {0.0f, -0.5f, 0.0f};
        physics::BodyId floor = world.CreateBody(floorDef);
        physics::ShapeDef floorShape;
        floorShape.isTrigger = trigger;
        world.CreateBox(floor, floorShape, physics::Box{{}, {1, 0, 0, 0}, {5, 0.5f, 5}});
        physics::BodyDef frozen;
        frozen.position = {0.0f, 0.55f, 0.0f};
        frozen.locks = physics::kLockAll;
        physics::BodyId body = world.CreateBody(frozen);
        physics::ShapeId box = world.CreateBox(body, physics::ShapeDef{},
                                               physics::Box{{}, {1, 0, 0, 0}, {0.5f, 0.5f, 0.5f}});
        auto begun = [&] {
            return trigger ? world.TriggerBeginEvents().size() : world.ContactBeginEvents().size();
        };
        for (int i = 0; i < 5; ++i) {
            world.Step(1.0f / 60.0f);
            ASSERT_EQ(begun(), 0u) << "trigger " << trigger << ", step " << i;
        }
        ASSERT_EQ(world.Stats().contacts, 1) << "trigger " << trigger;
        world.SetBox(box, physics::Box{{}, {1, 0, 0, 0}, {0.5f, 0.56f, 0.5f}});
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(begun(), 1u) << "trigger " << trigger;
        // Still overlapping and still unmoved: no second begin.
        world.Step(1.0f / 60.0f);
        EXPECT_EQ(begun(), 0u) << "trigger " << trigger;
    }
}

}  // namespace
