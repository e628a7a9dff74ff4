// Transforms: world placement through the parent chain, and moving objects between parents.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

// Builds small object trees in the fixture's scene, changes a local value or a parent, and
// compares what the transforms report with hand-worked numbers or a fresh product of local
// matrices. The early tests cover placement, rotation, scale and reparenting; the later ones cover
// world values kept between reads, the stamp that tells when they changed, and the watcher told of
// a mark. Those later tests rely on order: a read before the change leaves a kept value that can
// go stale. Table cases share one scene without clearing it, so they reach objects by reference,
// not by name.
constexpr float kTolerance = 1e-4f;

// Compares each axis on its own with an absolute tolerance. Failures are not fatal and point at
// these lines, so callers that loop over cases add a SCOPED_TRACE to show which case failed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Same rotation, whichever sign the quaternion has.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and q and
    // -q give 1 and -1 for the same turn, hence the abs. Near 1 the cosine is flat: a tolerance of
    // 1e-4 still accepts turns about 1.6 degrees apart.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kTolerance);
}

// Takes degrees and converts, since glm::angleAxis wants radians. The turn is right-handed: 90
// takes +x to -z and +z to +x.
glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
// Right-handed like AboutY: 90 takes +x to +y and +y to -x.
glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

using TransformTest = EngineFixture;

// The expected world position is parentPosition + parentRotation * (parentScale * childLocal). For
// "moved, turned and scaled", (1, 0, 0) doubles to (2, 0, 0), turns to (0, 0, -2) and moves to
// (10, 0, -2).
TEST_F(TransformTest, WorldPositionGoesThroughEveryParent) {
    struct Case {
        const char* what;
        glm::vec3 parentPosition;
        glm::quat parentRotation;
        glm::vec3 parentScale;
        glm::vec3 childLocal;
        glm::vec3 expectedWorld;
    };
    // The glm::quat constructor takes w first, so this is the identity rotation.
    const glm::quat none(1, 0, 0, 0);
    // The last case tells the two orders apart: scaling first gives (2, 0, 0) and then (0, 2, 0),
    // while turning first would give (0, 1, 0), which a scale along x leaves alone.
    const std::vector<Case> cases = {
        {"moved", {10, 0, 0}, none, {1, 1, 1}, {1, 2, 3}, {11, 2, 3}},
        {"scaled", {0, 0, 0}, none, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"turned about y", {0, 0, 0}, AboutY(90), {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
        {"moved, turned and scaled", {10, 0, 0}, AboutY(90), {2, 2, 2}, {1, 0, 0}, {10, 0, -2}},
        {"scale applies before the turn", {0, 0, 0}, AboutZ(90), {2, 1, 1}, {1, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& parent = scene.CreateObject("Parent");
        parent.transform().SetLocalPosition(c.parentPosition);
        parent.transform().SetLocalRotation(c.parentRotation);
        parent.transform().SetLocalScale(c.parentScale);
        Object& child = scene.CreateObject("Child", &parent);
        child.transform().SetLocalPosition(c.childLocal);
        ExpectNear(child.transform().position(), c.expectedWorld);
        // Column 3 of the matrix holds the translation, so the matrix and position() have to
        // agree.
        ExpectNear(glm::vec3(child.transform().WorldMatrix()[3]), c.expectedWorld);

        // Setting the world position back gives the same local one.
        child.transform().SetPosition(c.expectedWorld);
        // Going back undoes the steps in reverse: (10, 0, -2) less (10, 0, 0) is (0, 0, -2),
        // turned back (2, 0, 0), halved (1, 0, 0). This divides by the parent's scale, so a case
        // with a zero scale could not make the round trip.
        ExpectNear(child.transform().localPosition(), c.childLocal);
    }
}

TEST_F(TransformTest, RotationAndScaleComposeUpTheChain) {
    Object& top = scene.CreateObject("Top");
    Object& middle = scene.CreateObject("Middle", &top);
    Object& bottom = scene.CreateObject("Bottom", &middle);
    top.transform().SetLocalRotation(AboutY(30));
    top.transform().SetLocalScale(glm::vec3(2));
    middle.transform().SetLocalRotation(AboutY(60));
    middle.transform().SetLocalScale(glm::vec3(0.5f, 3, 1));
    bottom.transform().SetLocalScale(glm::vec3(4));

    // 30 and 60 degrees about the same axis add up to 90; the bottom object has no turn of its
    // own.
    ExpectSameRotation(bottom.transform().rotation(), AboutY(90));
    // Local scales multiply axis by axis, whatever the turns between them: 2 * 0.5 * 4 = 4, 2 * 3
    // * 4 = 24 and 2 * 1 * 4 = 8.
    ExpectNear(bottom.transform().lossyScale(), {4, 24, 8});

    // The value is a world rotation, so the local one has to cancel the 90 degrees inherited from
    // above for the next check to read 45 about z.
    bottom.transform().SetRotation(AboutZ(45));
    ExpectSameRotation(bottom.transform().rotation(), AboutZ(45));
}

TEST_F(TransformTest, NewChildSitsAtItsParentsPlace) {
    Object& parent = scene.CreateObject("Parent");
    parent.transform().SetLocalPosition({3, 4, 5});
    Object& child = scene.CreateObject("Child", &parent);
    // Read before anything is written to the child: it starts at a zero local offset from its
    // parent, not at the world's origin.
    ExpectNear(child.transform().localPosition(), {0, 0, 0});
    ExpectNear(child.transform().position(), {3, 4, 5});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    for (bool keepWorld : {true, false}) {
        SCOPED_TRACE(keepWorld ? "keep world" : "keep local");
        Object& from = scene.CreateObject("From");
        from.transform().SetLocalPosition({1, 0, 0});
        Object& to = scene.CreateObject("To");
        to.transform().SetLocalPosition({0, 5, 0});
        to.transform().SetLocalRotation(AboutY(90));
        // The scale is uniform on purpose for keepWorld: under an uneven scale, an object turned
        // by 30 degrees would need a shear, which a position, rotation and scale cannot hold.
        to.transform().SetLocalScale(glm::vec3(2));
        Object& moving = scene.CreateObject("Moving", &from);
        moving.transform().SetLocalPosition({0, 0, 1});
        moving.transform().SetLocalRotation(AboutZ(30));

        // Copies taken before the move, because afterwards the same calls answer for the new
        // parent. The world position here is (1, 0, 1); keeping it under the target takes a local
        // position of (-0.5, -2.5, 0.5).
        const glm::vec3 worldBefore = moving.transform().position();
        const glm::quat worldRotationBefore = moving.transform().rotation();
        const glm::vec3 worldScaleBefore = moving.transform().lossyScale();
        const glm::vec3 localBefore = moving.transform().localPosition();
        moving.SetParent(&to, keepWorld);
        EXPECT_EQ(moving.parent(), &to);

        if (keepWorld) {
            ExpectNear(moving.transform().position(), worldBefore);
            ExpectSameRotation(moving.transform().rotation(), worldRotationBefore);
            ExpectNear(moving.transform().lossyScale(), worldScaleBefore);
        } else {
            ExpectNear(moving.transform().localPosition(), localBefore);
            ExpectSameRotation(moving.transform().localRotation(), AboutZ(30));
            // The unchanged local (0, 0, 1) is doubled by the new parent's scale, turned to (2, 0,
            // 0) and moved to (2, 5, 0).
            ExpectNear(
                moving.transform().position(),
                to.transform().position() + to.transform().rotation() * (2.0f * localBefore));
        }
    }
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    Object& object = scene.CreateObject("Object");
    // The angles are given as x, y, z, which is not the order they apply in. Were x applied first,
    // it would leave +x alone and z would then take it to +y, failing the check below.
    object.transform().SetLocalEulerAngles({90, 0, 90});
    // z turns +x to +y, then x turns +y to +z.
    ExpectNear(object.transform().localRotation() * glm::vec3(1, 0, 0), {0, 0, 1});

    object.transform().SetLocalEulerAngles({0, 90, 0});
    ExpectNear(object.transform().localRotation() * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST_F(TransformTest, TurningAboutAWorldAxisIgnoresTheParentsTurn) {
    Object& parent = scene.CreateObject("Parent");
    parent.transform().SetLocalRotation(AboutZ(90));
    Object& child = scene.CreateObject("Child", &parent);

    child.transform().RotateAroundWorldAxis({0, 3, 0}, 90);  // the axis need not be unit length
    // A turn about a world axis multiplies on the left. On the right it would go about the child's
    // own y, which the parent's turn has pointed along world -x.
    ExpectSameRotation(child.transform().rotation(), AboutY(90) * AboutZ(90));
}

// The world matrix from the local matrices, multiplied up the chain afresh.
glm::mat4 ChainProduct(const Object& object) {
    // Uses local matrices only, so a stale kept world value cannot slip into the expected result.
    // Each parent multiplies on the left, which takes a point through its own matrix first and the
    // root's last.
    glm::mat4 m = object.transform().LocalMatrix();
    for (const Object* at = object.parent(); at; at = at->parent())
        m = at->transform().LocalMatrix() * m;
    return m;
}

TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeUpTheChain) {
    struct Case {
        const char* what;
        std::function<void(Object& top, Object& middle, Object& leaf, Object& other)> change;
    };
    const std::vector<Case> cases = {
        {"top moved",
         [](Object& top, Object&, Object&, Object&) {
             top.transform().SetLocalPosition({4, 0, 0});
         }},
        {"one axis of the middle written",
         [](Object&, Object& middle, Object&, Object&) {
             // Position is set as a whole, so x and z are read back and written unchanged while y
             // goes from 1 to 7.
             middle.transform().SetLocalPosition(
                 {middle.transform().localPosition().x, 7, middle.transform().localPosition().z});
         }},
        {"top turned", [](Object& top, Object&, Object&,
                          Object&) { top.transform().SetLocalRotation(AboutZ(40)); }},
        {"middle scaled",
         [](Object&, Object& middle, Object&, Object&) {
             middle.transform().SetLocalScale({1, 2, 3});
         }},
        {"leaf turned", [](Object&, Object&, Object& leaf,
                           Object&) { leaf.transform().SetLocalRotation(AboutY(10)); }},
        {"middle moved to the root",
         [](Object&, Object& middle, Object&, Object&) { middle.SetParent(nullptr, false); }},
        {"leaf moved under another object",
         [](Object&, Object&, Object& leaf, Object& other) { leaf.SetParent(&other, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& top = scene.CreateObject("Top");
        top.transform().SetLocalRotation(AboutY(30));
        top.transform().SetLocalScale(glm::vec3(2));
        Object& middle = scene.CreateObject("Middle", &top);
        middle.transform().SetLocalPosition({0, 1, 0});
        Object& leaf = scene.CreateObject("Leaf", &middle);
        leaf.transform().SetLocalPosition({1, 0, 0});
        Object& other = scene.CreateObject("Other");
        other.transform().SetLocalPosition({0, 0, -5});
        const Transform& t = leaf.transform();
        t.position();  // the chain's world values are now kept
        const uint64_t stampBefore = t.worldStamp();
        // Asking for the stamp is not a change, so a second read gives the same number.
        EXPECT_EQ(t.worldStamp(), stampBefore) << "nothing changed";

        c.change(top, middle, leaf, other);
        const glm::mat4 expected = ChainProduct(leaf);
        // Asked before any other world value is read after the change, so worldStamp() has to
        // notice the change by itself.
        EXPECT_NE(t.worldStamp(), stampBefore);
        ExpectNear(t.position(), glm::vec3(expected[3]));
        ExpectNear(glm::vec3(t.WorldMatrix()[0]), glm::vec3(expected[0]));
        ExpectNear(glm::vec3(t.WorldMatrix()[2]), glm::vec3(expected[2]));
        // Normalising removes the scale, leaving the direction of the x axis. This matches
        // rotation() only without shear; the uneven {1, 2, 3} case qualifies because nothing below
        // the middle is turned.
        ExpectNear(t.rotation() * glm::vec3(1, 0, 0),
                   glm::normalize(glm::vec3(expected * glm::vec4(1, 0, 0, 0))));
    }
}

TEST_F(TransformTest, StampStaysWhenOnlyObjectsBesideOrBelowMove) {
    Object& top = scene.CreateObject("Top");
    Object& leaf = scene.CreateObject("Leaf", &top);
    Object& sibling = scene.CreateObject("Sibling", &top);
    Object& below = scene.CreateObject("Below", &leaf);
    const uint64_t stamp = leaf.transform().worldStamp();
    sibling.transform().SetLocalPosition({1, 2, 3});
    below.transform().SetLocalScale(glm::vec3(5));
    // Bringing the object below up to date reads through the leaf, and that must not give the leaf
    // a new stamp.
    below.transform().position();
    EXPECT_EQ(leaf.transform().worldStamp(), stamp);
    EXPECT_NE(below.transform().worldStamp(), stamp) << "stamps are never shared";
}

// Which changes move the leaf's world stamp, and that its world values then match the chain's
// local values whatever was read in between: the marks pushed down must reach every object below
// a change and no other.
TEST_F(TransformTest, ChangesMarkEverythingBelowThemAndNothingElse) {
    struct Placed {
        Object& top;
        Object& middle;
        Object& leaf;
        Object& sibling;  // beside the middle, under the top
        Object& below;    // under the leaf
        Object& other;    // a root of its own
    };
    struct Case {
        const char* what;
        std::function<void(Placed&)> change;
        // Says whether the stamp must change, not whether the leaf ends up elsewhere: reparenting
        // the top with its placement kept counts as a move although the world position stays the
        // same.
        bool leafMoves;
    };
    const std::vector<Case> cases = {
        {"parent moved",
         [](Placed& s) {
             s.middle.transform().SetLocalPosition({0, 3, 0});
         },
         true},
        {"top scaled",
         [](Placed& s) {
             s.top.transform().SetLocalScale({1, 2, 3});
         },
         true},
        {"top turned", [](Placed& s) { s.top.transform().SetLocalRotation(AboutZ(15)); }, true},
        {"sibling of the parent moved",
         [](Placed& s) {
             s.sibling.transform().SetLocalPosition({9, 9, 9});
         },
         false},
        {"object below moved", [](Placed& s) { s.below.transform().SetLocalScale(glm::vec3(4)); },
         false},
        {"another root moved",
         [](Placed& s) {
             s.other.transform().SetLocalPosition({1, 1, 1});
         },
         false},
        {"the values held written again",
         [](Placed& s) {
             Transform& t = s.middle.transform();
             // Writing a value equal to the one held must leave no mark, so the setters cannot
             // simply mark on every call.
             t.SetLocalPosition(t.localPosition());
             t.SetLocalRotation(t.localRotation());
             t.SetLocalScale(t.localScale());
         },
         false},
        {"parent moved, then read before the leaf",
         [](Placed& s) {
             s.middle.transform().SetLocalPosition({2, 0, 0});
             // Brings the middle up to date while the leaf is still stale; the leaf's own mark has
             // to survive that.
             s.middle.transform().position();
         },
         true},
        {"parent moved twice with the top moved in between",
         [](Placed& s) {
             s.middle.transform().SetLocalPosition({2, 0, 0});
             s.top.transform().SetLocalPosition({0, 0, 4});
             s.middle.transform().position();  // clears the middle's mark, not the leaf's
             s.middle.transform().SetLocalPosition({5, 0, 0});
         },
         true},
        {"parent moved under another root", [](Placed& s) { s.middle.SetParent(&s.other, false); },
         true},
        {"top moved under another root, keeping its placement",
         [](Placed& s) { s.top.SetParent(&s.other, true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& top = scene.CreateObject("Top");
        top.transform().SetLocalPosition({1, 0, 0});
        top.transform().SetLocalRotation(AboutY(30));
        Object& middle = scene.CreateObject("Middle", &top);
        middle.transform().SetLocalPosition({0, 1, 0});
        middle.transform().SetLocalScale(glm::vec3(2));
        Object& leaf = scene.CreateObject("Leaf", &middle);
        leaf.transform().SetLocalPosition({1, 0, 0});
        Object& sibling = scene.CreateObject("Sibling", &top);
        Object& below = scene.CreateObject("Below", &leaf);
        Object& other = scene.CreateObject("Other");
        other.transform().SetLocalPosition({0, 0, -5});
        // Filled in declaration order: the sibling comes before the object below the leaf.
        Placed s{top, middle, leaf, sibling, below, other};
        // These reads leave the leaf with kept values, without which the cases that expect no
        // change would have nothing to hold on to.
        const uint64_t stampBefore = leaf.transform().worldStamp();
        const glm::vec3 worldBefore = leaf.transform().position();
        leaf.transform().lossyScale();  // kept while nothing above changes

        c.change(s);
        const uint64_t stampAfter = leaf.transform().worldStamp();
        EXPECT_EQ(stampAfter != stampBefore, c.leafMoves);
        const glm::mat4 expected = ChainProduct(leaf);
        ExpectNear(leaf.transform().position(), glm::vec3(expected[3]));
        ExpectNear(glm::vec3(leaf.transform().WorldMatrix()[1]), glm::vec3(expected[1]));
        if (!c.leafMoves) {
            // Compared exactly, not within the tolerance: nothing above the leaf changed, so the
            // very same value must come back.
            EXPECT_EQ(leaf.transform().position(), worldBefore);
        }
        glm::vec3 scales(1.0f);
        for (const Object* at = &leaf; at; at = at->parent())
            scales *= at->transform().localScale();
        // Exact comparison works because the scales are small whole numbers; with the top scaled
        // by {1, 2, 3} and the middle by 2 the result is (2, 4, 6).
        EXPECT_EQ(leaf.transform().lossyScale(), scales);
        // The object below follows the leaf wherever it went.
        ExpectNear(below.transform().position(), glm::vec3(ChainProduct(below)[3]));
    }
}

TEST_F(TransformTest, AChainDeeperThanUsualFollowsItsTop) {
    std::vector<Object*> chain{&scene.CreateObject("Link0")};
    for (int i = 1; i < 40; ++i) {
        // The vector holds addresses of objects the scene created, so its growth moves only the
        // pointers. Each link hangs one unit above the one before, which puts the last of the 40
        // at y = 39.
        chain.push_back(&scene.CreateObject("Link" + std::to_string(i), chain.back()));
        chain.back()->transform().SetLocalPosition({0, 1, 0});
    }
    const Transform& end = chain.back()->transform();
    ExpectNear(end.position(), {0, 39, 0});
    chain[0]->transform().SetLocalPosition({5, 0, 0});
    chain[20]->transform().position();  // halfway down brought up to date first
    ExpectNear(end.position(), {5, 39, 0});
    chain[10]->transform().SetLocalScale(glm::vec3(2));
    // A link's own scale does not move the link itself, so links 1 to 10 still add 10, while the
    // 29 links below link 10 now add 2 each: y = 68.
    ExpectNear(end.position(), {5, 10 + 2 * 29, 0});
}

// Counts the marks it is told of, and which transform each was.
struct CountingWatcher : TransformWatcher {
    std::vector<const Transform*> told;
    // Only records the call. Reading the transform's world values here would clear its mark and
    // let the next move be told again, spoiling the counts.
    void TransformMarked(Transform& transform) override { told.push_back(&transform); }
};

TEST_F(TransformTest, AWatcherHearsOfEveryMoveOfItsTransformOnceUntilItIsRead) {
    struct Placed {
        Object& top;
        Object& leaf;  // watched, under the top
        Object& below;
        Object& other;
    };
    struct Case {
        const char* what;
        std::function<void(Placed&)> change;
        // The number of calls expected over the whole change, not per write.
        int told;
    };
    const std::vector<Case> cases = {
        {"moved",
         [](Placed& s) {
             s.leaf.transform().SetLocalPosition({0, 2, 0});
         },
         1},
        {"the values held written again",
         [](Placed& s) {
             Transform& t = s.leaf.transform();
             t.SetLocalPosition(t.localPosition());
             t.SetLocalRotation(t.localRotation());
             t.SetLocalScale(t.localScale());
         },
         0},
        {"parent moved", [](Placed& s) { s.top.transform().SetLocalRotation(AboutZ(10)); }, 1},
        {"moved twice, not read in between",
         [](Placed& s) {
             // The first write marks the leaf and tells the watcher; the parent's move then finds
             // it already marked and stays silent.
             s.leaf.transform().SetLocalPosition({0, 2, 0});
             s.top.transform().SetLocalPosition({0, 0, 3});
         },
         1},
        {"moved, read, moved again",
         [](Placed& s) {
             s.leaf.transform().SetLocalPosition({0, 2, 0});
             // Any read of a world value clears the mark, the stamp included, so the parent's move
             // is told as a second one.
             s.leaf.transform().worldStamp();
             s.top.transform().SetLocalPosition({0, 0, 3});
         },
         2},
        {"parent read before it moves again",
         [](Placed& s) {
             s.top.transform().SetLocalPosition({0, 0, 3});
             s.top.transform().position();  // the leaf keeps its mark
             s.top.transform().SetLocalPosition({0, 0, 4});
         },
         1},
        {"moved under another root", [](Placed& s) { s.leaf.SetParent(&s.other, true); }, 1},
        {"object below moved",
         [](Placed& s) {
             // Marks go down the tree only, so a change to a child is no news to the leaf's
             // watcher.
             s.below.transform().SetLocalScale({2, 2, 2});
         },
         0},
        {"another root moved",
         [](Placed& s) {
             s.other.transform().SetLocalPosition({1, 1, 1});
         },
         0},
        {"watcher taken off, then moved",
         [](Placed& s) {
             s.leaf.transform().SetWatcher(nullptr);
             s.leaf.transform().SetLocalPosition({0, 2, 0});
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& top = scene.CreateObject("Top");
        Object& leaf = scene.CreateObject("Leaf", &top);
        leaf.transform().SetLocalPosition({1, 0, 0});
        Object& below = scene.CreateObject("Below", &leaf);
        Object& other = scene.CreateObject("Other");
        // Brings the unwatched objects up to date too, so that moving them makes a fresh mark and
        // a count of zero shows that the mark did not reach the leaf.
        below.transform().worldStamp();
        other.transform().worldStamp();
        CountingWatcher watcher;
        leaf.transform().SetWatcher(&watcher);
        leaf.transform().worldStamp();  // read once: from here every move is told
        Placed s{top, leaf, below, other};
        c.change(s);
        EXPECT_EQ(static_cast<int>(watcher.told.size()), c.told);
        for (const Transform* told : watcher.told)
            EXPECT_EQ(told, &leaf.transform());
        // The watcher lives on this iteration's stack while the leaf stays in the scene, so it
        // must be taken off before the pointer dangles.
        leaf.transform().SetWatcher(nullptr);
    }
}

}  // namespace
}  // namespace engine::test
