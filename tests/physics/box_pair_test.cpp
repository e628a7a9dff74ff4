// Box pairs found apart remember the axis that showed it and test it first next step, so the
// quick test must agree with the full separating-axis search: whenever it says apart along an
// axis, the search finds no points either, and the axis the search reports passes it. Pairs
// touching, apart along each kind of axis, just inside and just outside the speculative distance
// and turned, with unit cubes (half extent 0.5) unless said otherwise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/internal/narrowphase.h"
#include "engine/physics/internal/world_data.h"

namespace {

using engine::physics::detail::BoxesApartAlong;
using engine::physics::detail::Collide;
using engine::physics::detail::kEdgeAxes;
using engine::physics::detail::kFaceAxesOfA;
using engine::physics::detail::kFaceAxesOfB;
using engine::physics::detail::kNoSeparatingAxis;
using engine::physics::detail::kSpeculativeDistance;
using engine::physics::detail::Manifold;
using engine::physics::detail::PlacedShape;
using engine::physics::detail::ShapeKind;
using glm::quat;
using glm::vec3;

constexpr float kHalfTurn = 0.70710678f;  // cos and sin of 45 degrees

const quat kLevel{1.0f, 0.0f, 0.0f, 0.0f};
const quat kAboutX45{0.92387953f, 0.38268343f, 0.0f, 0.0f};
const quat kAboutY30{0.96592583f, 0.0f, 0.25881905f, 0.0f};
const quat kAboutZ45{0.92387953f, 0.0f, 0.0f, 0.38268343f};

PlacedShape Cube(vec3 center, quat rotation, vec3 half = vec3{0.5f}) {
    PlacedShape box;
    box.kind = ShapeKind::Box;
    box.center = center;
    box.rotation = rotation;
    box.halfExtents = half;
    return box;
}

struct PairCase {
    const char* name;
    PlacedShape a;
    PlacedShape b;
    int axis;  // what the full search reports, kNoSeparatingAxis when it finds points
};

const PairCase kPairs[] = {
    {"resting on top", Cube({0, 0, 0}, kLevel), Cube({0, 0.99f, 0}, kLevel), kNoSeparatingAxis},
    {"just inside the speculative gap", Cube({0, 0, 0}, kLevel), Cube({0, 1.019f, 0}, kLevel),
     kNoSeparatingAxis},
    {"just outside the speculative gap", Cube({0, 0, 0}, kLevel), Cube({0, 1.021f, 0}, kLevel),
     kFaceAxesOfA + 1},
    {"above, turned", Cube({0, 0, 0}, kLevel), Cube({0.2f, 1.1f, 0}, kAboutY30), kFaceAxesOfA + 1},
    {"turned, overlapping", Cube({0, 0, 0}, kAboutY30), Cube({0.3f, 0.95f, 0.1f}, kAboutZ45),
     kNoSeparatingAxis},
    // A diamond beside a cube: only the cube's own x face parts them.
    {"apart along b's face", Cube({0, 0, 0}, kAboutZ45),
     Cube({kHalfTurn + 0.5f + 0.05f, 0, 0}, kLevel), kFaceAxesOfB + 0},
    // A ridge along z under a ridge along x: only the cross of the two edges parts them.
    {"crossed ridges apart", Cube({0, 0, 0}, kAboutZ45),
     Cube({0, 2.0f * kHalfTurn + 0.05f, 0}, kAboutX45), kEdgeAxes + 2 * 3 + 0},
    {"crossed ridges touching", Cube({0, 0, 0}, kAboutZ45),
     Cube({0, 2.0f * kHalfTurn - 0.01f, 0}, kAboutX45), kNoSeparatingAxis},
    {"long flat plank far to the side", Cube({0, 0, 0}, kLevel, {3.0f, 0.1f, 0.5f}),
     Cube({0, 0, 2.0f}, kAboutY30), kFaceAxesOfA + 2},
};

TEST(BoxPairs, TheSearchReportsTheAxisThatPartsThem) {
    for (const PairCase& c : kPairs) {
        Manifold m;
        int axis = Collide(c.a, c.b, kSpeculativeDistance, &m);
        EXPECT_EQ(axis, c.axis) << c.name;
        if (axis == kNoSeparatingAxis) {
            EXPECT_GT(m.pointCount, 0) << c.name;
        } else {
            EXPECT_EQ(m.pointCount, 0) << c.name;
            EXPECT_TRUE(BoxesApartAlong(c.a, c.b, axis, kSpeculativeDistance)) << c.name;
        }
    }
}

TEST(BoxPairs, AnAxisThatPartsThemMeansNoPoints) {
    for (const PairCase& c : kPairs) {
        Manifold m;
        Collide(c.a, c.b, kSpeculativeDistance, &m);
        int apart = 0;
        for (int axis = kFaceAxesOfA; axis < kEdgeAxes + 9; ++axis) {
            if (!BoxesApartAlong(c.a, c.b, axis, kSpeculativeDistance)) continue;
            ++apart;
            EXPECT_EQ(m.pointCount, 0) << c.name << ", axis " << axis;
        }
        EXPECT_EQ(apart > 0, c.axis != kNoSeparatingAxis) << c.name;
    }
}

TEST(BoxPairs, AxisNamesOutsideTheFifteenAreNeverApart) {
    const PairCase& far = kPairs[2];
    for (int axis : {kNoSeparatingAxis, kEdgeAxes + 9, 100}) {
        EXPECT_FALSE(BoxesApartAlong(far.a, far.b, axis, kSpeculativeDistance)) << axis;
    }
}

}  // namespace
