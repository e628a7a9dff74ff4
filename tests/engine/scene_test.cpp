// Scene objects: weak handles, hierarchy edits and the look-ups by type, tag and name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A component with a label, to tell look-up results apart.
class Marker : public Component {
public:
    ENGINE_COMPONENT(Marker, Component)
    explicit Marker(std::string label) : label(std::move(label)) {}
    std::string label;
};

// A second component type, used to show that look-ups tell types apart and to add a component
// without disturbing the Marker results.
class OtherMarker : public Component {
public:
    ENGINE_COMPONENT(OtherMarker, Component)
};

std::vector<std::string> Labels(const std::vector<Marker*>& markers) {
    std::vector<std::string> labels;
    for (const Marker* marker : markers)
        labels.push_back(marker->label);
    return labels;
}

// A failed look-up reads as "none", so a wrong result shows up as a text mismatch instead of a
// null dereference.
std::string LabelOf(const Marker* marker) {
    return marker ? marker->label : "none";
}

using SceneTest = EngineFixture;

TEST_F(SceneTest, ObjectRefReadsGoneOnceDestroyedAndSlotReuseDoesNotRevive) {
    Object& first = scene.CreateObject("First");
    ObjectRef ref = first;
    // The id is copied because the object it comes from is freed before the id is used again.
    const ObjectId oldId = first.id();
    scene.Destroy(first);
    EXPECT_EQ(ref.get(), &first);  // until the frame ends
    Frames();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);

    Object& second = scene.CreateObject("Second");
    EXPECT_EQ(second.id().index, oldId.index);  // the freed slot is used again...
    EXPECT_FALSE(ref);                          // ...and the old handle stays gone
    EXPECT_FALSE(ref == ObjectRef(second));
    // The new object has the same slot index, yet the old id finds nothing, so an id has to be
    // compared as a whole and not by its index alone.
    EXPECT_EQ(scene.Find(oldId), nullptr);
    EXPECT_FALSE(ObjectRef());
}

// Components of a few sizes, filled with a pattern of their own, to show that no two share
// storage however their blocks are reused.
template <size_t Bytes, size_t Alignment = alignof(std::max_align_t)>
class Filled : public Component {
public:
    ENGINE_COMPONENT(Filled, Component)
    explicit Filled(unsigned char value) { std::memset(bytes, value, sizeof(bytes)); }
    // One differing byte is enough to show that another object wrote into this storage.
    bool Holds(unsigned char value) const {
        return std::all_of(std::begin(bytes), std::end(bytes),
                           [&](unsigned char b) { return b == value; });
    }
    // Alignment is checked on the component's own address, since aligned bytes inside it rely on
    // the whole object being placed correctly.
    bool Aligned() const { return reinterpret_cast<uintptr_t>(this) % Alignment == 0; }
    alignas(Alignment) unsigned char bytes[Bytes];
};

TEST_F(SceneTest, ObjectsAndComponentsKeepTheirOwnStorageAsItIsReused) {
    struct Made {
        Object* object;
        std::function<bool()> intact;
    };
    std::vector<Made> made;
    int next = 0;
    // Sizes below, at and above the largest kept block, and an over-aligned type.
    auto make = [&] {
        Object& object = scene.CreateObject("Piece" + std::to_string(next));
        // The values run from 1 to 251 and then start over: piece 0 gets 1, piece 250 gets 251 and
        // piece 251 gets 1 again. Pieces made one after another thus differ, so an overlap between
        // them shows.
        const auto value = static_cast<unsigned char>(next % 251 + 1);
        Component* parts[] = {
            &object.AddComponent<Filled<8>>(value), &object.AddComponent<Filled<200>>(value),
            &object.AddComponent<Filled<1100>>(value), &object.AddComponent<Filled<64, 64>>(value)};
        // The lambda copies the component pointers and the value. It may be called only while the
        // object lives, so entries of destroyed objects have to leave the list before the final
        // check.
        made.push_back({&object, [=] {
                            return static_cast<Filled<8>*>(parts[0])->Holds(value) &&
                                   static_cast<Filled<200>*>(parts[1])->Holds(value) &&
                                   static_cast<Filled<1100>*>(parts[2])->Holds(value) &&
                                   static_cast<Filled<64, 64>*>(parts[3])->Holds(value) &&
                                   static_cast<Filled<64, 64>*>(parts[3])->Aligned();
                        }});
        ++next;
    };
    for (int i = 0; i < 300; ++i)
        make();
    // Every other one goes, and as many come back into the freed blocks.
    for (size_t i = 0; i < made.size(); i += 2)
        scene.Destroy(*made[i].object);
    // Destroy only marks the objects. The flush frees their blocks now, so the pieces made below
    // can reuse them.
    scene.FlushDestroyed();
    std::vector<Made> kept;
    for (size_t i = 1; i < made.size(); i += 2)
        kept.push_back(made[i]);
    // The 150 pieces with odd positions stay and 150 new ones join them, so the check covers old
    // storage next to reused storage.
    made = kept;
    for (int i = 0; i < 150; ++i)
        make();
    for (const Made& each : made) {
        EXPECT_TRUE(each.intact()) << each.object->name();
        // Intact bytes are not enough: each object must also still list its own four components
        // after the reuse.
        EXPECT_EQ(each.object->components().size(), 4u);
    }
}

TEST_F(SceneTest, ComponentRefReadsGoneWithItsComponentOrObject) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Marker&)> destroy;
    };
    const std::vector<Case> cases = {
        {"component", [](Scene& s, Marker& m) { s.Destroy(m); }},
        {"its object", [](Scene& s, Marker& m) { s.Destroy(m.object()); }},
        {"its parent", [](Scene& s, Marker& m) { s.Destroy(*m.object().parent()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& parent = scene.CreateObject("Parent");
        Marker& marker = scene.CreateObject("Holder", &parent).AddComponent<Marker>("m");
        Ref<Marker> ref = &marker;
        // The id is read now because the marker is freed before the id is looked up again.
        const ComponentId oldId = marker.id();
        c.destroy(scene, marker);
        // Destruction is deferred whichever way it came about, so the reference still resolves
        // until the flush.
        EXPECT_EQ(ref.get(), &marker);
        scene.FlushDestroyed();
        EXPECT_FALSE(ref);

        Marker& reuse = scene.CreateObject("Reuse").AddComponent<Marker>("r");
        // The freed component slot is taken again, which gives the old reference a live component
        // at its index. It must still read as gone.
        EXPECT_EQ(reuse.id().index, oldId.index);
        EXPECT_FALSE(ref);
        EXPECT_EQ(scene.Find(oldId), nullptr);
        DestroyAll();
    }
}

// Root
// +- A (inactive)
// |  +- A1 [a1]
// +- B [b]
// |  +- B1 [b1]
// +- C [c, c-second]
class LookupTest : public SceneTest {
protected:
    void SetUp() override {
        // Switching A off hides A1 from ordinary look-ups although A1 itself is never deactivated.
        a.SetActive(false);
        a1.AddComponent<Marker>("a1");
        b.AddComponent<Marker>("b");
        b1.AddComponent<Marker>("b1");
        c.AddComponent<Marker>("c");
        c.AddComponent<Marker>("c-second");
    }
    // Members are initialised in declaration order, so each parent must be declared before its
    // children. The same order makes A, B and C siblings 0, 1 and 2, which the depth-first results
    // depend on.
    Object& root = scene.CreateObject("Root");
    Object& a = scene.CreateObject("A", &root);
    Object& a1 = scene.CreateObject("A1", &a);
    Object& b = scene.CreateObject("B", &root);
    Object& b1 = scene.CreateObject("B1", &b);
    Object& c = scene.CreateObject("C", &root);
};

TEST_F(LookupTest, InChildrenIsDepthFirstOverActiveObjectsUnlessAsked) {
    // A comes before B but is inactive, so its whole subtree is skipped. With true as the
    // argument, A1 is reached first.
    EXPECT_EQ(LabelOf(root.GetComponentInChildren<Marker>()), "b");
    EXPECT_EQ(LabelOf(root.GetComponentInChildren<Marker>(true)), "a1");
    EXPECT_THAT(Labels(root.GetComponentsInChildren<Marker>()),
                ElementsAre("b", "b1", "c", "c-second"));
    EXPECT_THAT(Labels(root.GetComponentsInChildren<Marker>(true)),
                ElementsAre("a1", "b", "b1", "c", "c-second"));
    // The object the search starts from gets no exception: as A is inactive, even its own subtree
    // yields nothing.
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(true), nullptr);
}

TEST_F(LookupTest, OnTheObjectAndUpTheParents) {
    EXPECT_EQ(LabelOf(c.GetComponent<Marker>()), "c");
    EXPECT_THAT(Labels(c.GetComponents<Marker>()), ElementsAre("c", "c-second"));
    EXPECT_EQ(LabelOf(b1.GetComponentInParent<Marker>()), "b1");
    Object& under = scene.CreateObject("Under", &b1);
    // The climb starts at the object itself and stops at the nearest match, so B1 wins over B
    // further up.
    EXPECT_EQ(LabelOf(under.GetComponentInParent<Marker>()), "b1");
    EXPECT_EQ(root.GetComponentInParent<Marker>(), nullptr);
}

TEST_F(LookupTest, ComponentBeingDestroyedIsNoLongerFound) {
    // Look-ups drop the component as soon as it is marked, without waiting for a flush, while a
    // reference held to it would still resolve.
    scene.Destroy(*c.GetComponent<Marker>());
    EXPECT_EQ(LabelOf(c.GetComponent<Marker>()), "c-second");
    EXPECT_THAT(Labels(root.GetComponentsInChildren<Marker>()), ElementsAre("b", "b1", "c-second"));
}

TEST_F(LookupTest, WholeSceneByTypeGoesThroughRootsInCreationOrder) {
    Object& later = scene.CreateObject("Later");
    later.AddComponent<Marker>("later");
    Object& off = scene.CreateObject("OffRoot");
    off.AddComponent<OtherMarker>();
    off.SetActive(false);

    EXPECT_EQ(LabelOf(scene.FindObjectOfType<Marker>()), "b");
    EXPECT_EQ(LabelOf(scene.FindObjectOfType<Marker>(true)), "a1");
    // The whole tree under Root is walked before the next root, so the marker on Later comes last.
    EXPECT_THAT(Labels(scene.FindObjectsOfType<Marker>()),
                ElementsAre("b", "b1", "c", "c-second", "later"));
    EXPECT_EQ(scene.FindObjectOfType<OtherMarker>(), nullptr);
    EXPECT_NE(scene.FindObjectOfType<OtherMarker>(true), nullptr);
}

TEST_F(LookupTest, ByTagAndNameOnlyActiveObjects) {
    EXPECT_EQ(root.tag(), "Untagged");
    // A1 carries the tag too but sits under an inactive parent, so the searches pass over it until
    // A is switched on.
    a1.SetTag("Goal");
    b1.SetTag("Goal");
    c.SetTag("Goal");
    EXPECT_EQ(scene.FindWithTag("Goal"), &b1);
    EXPECT_THAT(scene.FindAllWithTag("Goal"), ElementsAre(&b1, &c));
    EXPECT_EQ(scene.FindWithTag("Nothing"), nullptr);
    EXPECT_TRUE(c.CompareTag("Goal"));

    EXPECT_EQ(scene.FindByName("B1"), &b1);
    b1.SetName("Twin");
    c.SetName("Twin");
    EXPECT_EQ(scene.FindByName("Twin"), &b1);  // depth first: B's child before B's sibling
    EXPECT_EQ(scene.FindByName("A1"), nullptr);
    a.SetActive(true);
    EXPECT_EQ(scene.FindByName("A1"), &a1);
    // With A active, A1 comes before B1 in depth-first order and becomes the first match.
    EXPECT_EQ(scene.FindWithTag("Goal"), &a1);
}

TEST_F(LookupTest, ChildrenByNameAndIndex) {
    EXPECT_EQ(root.FindChild("B"), &b);
    EXPECT_EQ(root.FindChild("B1"), nullptr);  // direct children only
    EXPECT_EQ(root.child(2), &c);
    // An index past the end gives null, so callers can probe without checking the count first.
    EXPECT_EQ(root.child(3), nullptr);
    EXPECT_EQ(root.childCount(), 3u);
    // The relation holds at any depth: B1 is two levels below Root.
    EXPECT_TRUE(b1.IsDescendantOf(root));
    EXPECT_FALSE(root.IsDescendantOf(b1));
}

TEST_F(SceneTest, SiblingIndexMovesWithinTheParentAndClamps) {
    Object& parent = scene.CreateObject("P");
    Object& x = scene.CreateObject("X", &parent);
    Object& y = scene.CreateObject("Y", &parent);
    Object& z = scene.CreateObject("Z", &parent);
    EXPECT_EQ(z.siblingIndex(), 2);

    z.SetSiblingIndex(0);
    EXPECT_THAT(parent.children(), ElementsAre(&z, &x, &y));
    // An index beyond the end means the last place, and a negative one below means the first.
    z.SetSiblingIndex(99);
    EXPECT_THAT(parent.children(), ElementsAre(&x, &y, &z));
    x.SetSiblingIndex(-5);
    EXPECT_THAT(parent.children(), ElementsAre(&x, &y, &z));
    EXPECT_EQ(y.siblingIndex(), 1);
}

TEST_F(SceneTest, MovingToTheRootPutsTheObjectLastAmongRoots) {
    Object& first = scene.CreateObject("First");
    Object& parent = scene.CreateObject("Parent");
    Object& child = scene.CreateObject("Child", &parent);
    child.SetParent(nullptr);
    EXPECT_THAT(scene.Roots(), ElementsAre(&first, &parent, &child));
    EXPECT_THAT(parent.children(), IsEmpty());
    EXPECT_EQ(child.parent(), nullptr);
    // Roots have sibling indices as well. Child joins after First and Parent, so it gets 2.
    EXPECT_EQ(child.siblingIndex(), 2);

    child.SetParent(&first);
    // Taking a parent also removes the object from the list of roots, so it is not listed twice.
    EXPECT_THAT(scene.Roots(), ElementsAre(&first, &parent));
    EXPECT_THAT(first.children(), ElementsAre(&child));
}

TEST_F(SceneTest, ObjectCannotMoveUnderItselfOrItsDescendants) {
    Object& top = scene.CreateObject("Top");
    Object& middle = scene.CreateObject("Middle", &top);
    Object& bottom = scene.CreateObject("Bottom", &middle);
    // The targets are the object itself, its child and its grandchild. Any of these moves would
    // close a loop and cut the branch off from the roots.
    for (Object* target : {&top, &middle, &bottom}) {
        SCOPED_TRACE(target->name());
        captured.messages.clear();
        top.SetParent(target);
        EXPECT_EQ(top.parent(), nullptr);
        // A refused move changes nothing in the tree and reports itself with exactly one message.
        EXPECT_EQ(captured.messages.size(), 1u);
    }
    EXPECT_EQ(bottom.parent(), &middle);
    EXPECT_THAT(scene.Roots(), ElementsAre(&top));
}

TEST_F(SceneTest, SceneWithoutAnEngineStillRunsTheLifecycle) {
    Scene standalone;
    Object& object = standalone.CreateObject("A");
    object.AddComponent<Recorder>(log, "A");
    object.SetActive(false);
    object.SetActive(true);
    // No engine drives this scene, so the test makes the start, update and flush calls that a
    // frame would otherwise bring.
    standalone.RunStartCalls();
    standalone.RunUpdateCalls();
    standalone.Destroy(object);
    standalone.FlushDestroyed();
    // Switching the object off and on before the start calls repeats the enable call, but start
    // still comes once. Destruction brings disable before destroy.
    EXPECT_THAT(log.Take(), ElementsAre("A.create", "A.enable", "A.disable", "A.enable", "A.start",
                                        "A.update", "A.disable", "A.destroy"));
    EXPECT_EQ(standalone.ObjectCount(), 0u);
}

TEST_F(SceneTest, ClosingTheSceneMakesNoMoreCalls) {
    {
        Scene standalone;
        standalone.CreateObject("A").AddComponent<Recorder>(log, "A");
        // This empties the log of the create and enable calls, so anything found after the scope
        // must come from closing the scene.
        log.Take();
    }
    EXPECT_THAT(log.Take(), IsEmpty());
}

// Whatever changes which objects and components there are, how they hang, or whether they take
// part moves the tree count on; writing a state an object already has, or moving it, does not.
TEST_F(SceneTest, TreeChangesMoveOnWithEveryHierarchyEditAndOnlyThen) {
    // Under a root: b (with a marker) and c; `set` readies the case, `edit` is what is counted.
    using Step = std::function<void(Object & root, Object & b, Object & c, Marker & marker)>;
    const Step none = [](Object&, Object&, Object&, Marker&) {};
    struct Edit {
        const char* name;
        bool moves;
        Step set, edit;
    };
    const std::vector<Edit> edits = {
        {"create", true, none,
         [&](Object&, Object&, Object&, Marker&) { scene.CreateObject("d"); }},
        {"add component", true, none,
         [](Object&, Object& b, Object&, Marker&) { b.AddComponent<OtherMarker>(); }},
        {"deactivate", true, none,
         [](Object&, Object& b, Object&, Marker&) { b.SetActive(false); }},
        {"activate while active", false, none,
         [](Object&, Object& b, Object&, Marker&) { b.SetActive(true); }},
        {"disable", true, none, [](Object&, Object&, Object&, Marker& m) { m.SetEnabled(false); }},
        {"enable while enabled", false, none,
         [](Object&, Object&, Object&, Marker& m) { m.SetEnabled(true); }},
        {"reparent", true, none, [](Object&, Object& b, Object& c, Marker&) { b.SetParent(&c); }},
        {"same parent", false, none,
         [](Object& root, Object& b, Object&, Marker&) { b.SetParent(&root); }},
        {"to the root", true, none,
         [](Object&, Object& b, Object&, Marker&) { b.SetParent(nullptr); }},
        {"sibling index", true, none,
         [](Object&, Object&, Object& c, Marker&) { c.SetSiblingIndex(0); }},
        {"move", false, none,
         [](Object&, Object& b, Object&, Marker&) {
             // Scaling changes the object's transform but not the tree, so the count has to stay
             // as it was.
             b.transform().SetLocalScale({2, 2, 2});
         }},
        {"destroy component", true, none,
         [&](Object&, Object&, Object&, Marker& m) { scene.Destroy(m); }},
        {"destroy object", true, none,
         [&](Object&, Object& b, Object&, Marker&) { scene.Destroy(b); }},
        {"flush", true, [&](Object&, Object& b, Object&, Marker&) { scene.Destroy(b); },
         [&](Object&, Object&, Object&, Marker&) { scene.FlushDestroyed(); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Object& root = scene.CreateObject("root");
        Object& b = scene.CreateObject("b", &root);
        Object& c = scene.CreateObject("c", &root);
        Marker& marker = b.AddComponent<Marker>("m");
        edit.set(root, b, c, marker);
        // The count is static and so not tied to one scene object. Reading it after the
        // preparation keeps the creation of the objects and the set step out of the comparison.
        const uint64_t was = Scene::treeChanges();
        edit.edit(root, b, c, marker);
        // Only whether the count changed is tested, not by how much, so an edit is free to raise
        // it more than once.
        EXPECT_EQ(Scene::treeChanges() != was, edit.moves);
        DestroyAll();
    }
}

}  // namespace
}  // namespace engine::test
