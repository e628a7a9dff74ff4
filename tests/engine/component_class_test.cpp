// Class records: asking a component or an asset whether it is some class, and the look-ups on
// objects that go by them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/resources/audio_clip.h"
#include "engine/resources/template.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

// Builds a small family of component classes and checks that the class records declared through
// ENGINE_COMPONENT answer as the C++ inheritance does. Make turns an enum value into an object
// held as a plain Component, and ExpectCast puts it through Is and As, so one table covers each
// object against five target classes. Compile-time checks cover classes whose chain of
// declarations is broken. The later tests use the same classes in look-ups on objects, parents,
// children and the scene, where the order in which components were added decides the expected
// answer, and close with the matching cast for shared assets.
class Base : public Component {
public:
    ENGINE_COMPONENT(Base, Component)
};

class Middle : public Base {
public:
    ENGINE_COMPONENT(Middle, Base)
};

class Leaf final : public Middle {
public:
    ENGINE_COMPONENT(Leaf, Middle)
};

class Unrelated : public Component {
public:
    ENGINE_COMPONENT(Unrelated, Component)
};

// A polymorphic class ahead of the component part, so the component lives at an offset in the
// object: a cast that merely reinterprets the pointer lands on the wrong bytes.
struct Listener {
    virtual ~Listener() = default;
    int heard = 7;
};

// Only Middle, the component side, is named as the base in the record; Listener takes no part in
// the class chain.
class Offset : public Listener, public Middle {
public:
    ENGINE_COMPONENT(Offset, Middle)
};

// Classes that left out their declaration, or named a base that did; the look-ups refuse them.
class Forgot : public Middle {};
class AfterForgot : public Forgot {
public:
    ENGINE_COMPONENT(AfterForgot, Forgot)
};
static_assert(DeclaresClassRecord<Leaf>());
static_assert(DeclaresClassRecord<const Middle>());
// Forgot still inherits what Middle declared, so the check has to tell a class's own declaration
// from an inherited one.
static_assert(!DeclaresClassRecord<Forgot>());
static_assert(!DeclaresClassRecord<AfterForgot>());

enum class Made { Base, Middle, Leaf, Unrelated, Offset, None };

// None gives a null component, so the null case runs through the same table as the real objects. A
// new enumerator needs a case here and a row in the table below.
std::unique_ptr<Component> Make(Made made) {
    switch (made) {
        case Made::Base:
            return std::make_unique<Base>();
        case Made::Middle:
            return std::make_unique<Middle>();
        case Made::Leaf:
            return std::make_unique<Leaf>();
        case Made::Unrelated:
            return std::make_unique<Unrelated>();
        case Made::Offset:
            return std::make_unique<Offset>();
        case Made::None:
            return nullptr;
    }
    return nullptr;
}

// Whether Is<T> and As<T> (plain and const) agree with `expected`, and As gives the component
// as the compiler's own conversion would.
template <class T>
void ExpectCast(Component* component, bool expected) {
    EXPECT_EQ(Is<T>(component), expected);
    const Component* constant = component;
    T* cast = As<T>(component);
    const T* constCast = As<T>(constant);
    EXPECT_EQ(cast != nullptr, expected);
    // The const and plain forms must agree on the address too, not just on whether the cast
    // succeeds.
    EXPECT_EQ(constCast, cast);
    if (cast) {
        // Converting back up undoes any pointer adjustment, so the comparison holds for Offset,
        // whose own address may differ from that of its Component part.
        EXPECT_EQ(static_cast<Component*>(cast), component);
    }
}

TEST(ComponentClassTest, IsAndAsFollowTheDeclaredBases) {
    struct Case {
        Made made;
        bool isBase, isMiddle, isLeaf, isUnrelated;
    };
    // The Offset row is true for Base and Middle but false for Leaf: both derive from Middle, and
    // siblings must not pass for each other.
    const Case cases[] = {
        {Made::Base, true, false, false, false},  {Made::Middle, true, true, false, false},
        {Made::Leaf, true, true, true, false},    {Made::Unrelated, false, false, false, true},
        {Made::Offset, true, true, false, false}, {Made::None, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.made));
        std::unique_ptr<Component> component = Make(c.made);
        ExpectCast<Component>(component.get(), c.made != Made::None);
        ExpectCast<Base>(component.get(), c.isBase);
        ExpectCast<Middle>(component.get(), c.isMiddle);
        ExpectCast<Leaf>(component.get(), c.isLeaf);
        ExpectCast<Unrelated>(component.get(), c.isUnrelated);
    }
}

TEST(ComponentClassTest, CastToAClassAtAnOffsetReachesItsMembers) {
    Offset offset;
    Component* component = &offset;
    Offset* back = As<Offset>(component);
    // Stops the test here on a failed cast, since the next line dereferences the pointer.
    ASSERT_EQ(back, &offset);
    EXPECT_EQ(back->heard, 7);
    EXPECT_EQ(As<Middle>(component), static_cast<Middle*>(&offset));
}

TEST(ComponentClassTest, RecordsNameTheirClassAndBase) {
    const Leaf leaf;
    EXPECT_EQ(leaf.componentClass().name(), "Leaf");
    ASSERT_NE(leaf.componentClass().base(), nullptr);
    // Records are compared by address, which relies on TypeOf returning the same object for a
    // class each time.
    EXPECT_EQ(leaf.componentClass().base(), &TypeOf<Middle>());
    EXPECT_EQ(TypeOf<Component>().base(), nullptr);
}

TEST(ComponentClassTest, EngineClassesAnswerAsTheirBases) {
    Slider slider;
    Label label;
    EXPECT_TRUE(Is<Selectable>(&slider));
    EXPECT_FALSE(Is<Graphic>(&slider));
    EXPECT_TRUE(Is<Graphic>(&label));
    EXPECT_FALSE(Is<Selectable>(&label));
}

class LookupByClassTest : public EngineFixture {};

TEST_F(LookupByClassTest, GetComponentOfABaseFindsTheFirstDerivedOne) {
    Object& object = scene.CreateObject("Holder");
    object.AddComponent<Unrelated>();
    Leaf& leaf = object.AddComponent<Leaf>();
    Middle& middle = object.AddComponent<Middle>();

    // Unrelated was added first but is no Base, so the answer is the first match in order of
    // adding, not the first component.
    EXPECT_EQ(object.GetComponent<Base>(), &leaf);
    EXPECT_EQ(object.GetComponent<Middle>(), &leaf);
    EXPECT_EQ(object.GetComponent<Leaf>(), &leaf);
    EXPECT_EQ(object.GetComponent<Offset>(), nullptr);
    EXPECT_EQ(object.GetComponents<Base>(), (std::vector<Base*>{&leaf, &middle}));

    Object& child = scene.CreateObject("Child", &object);
    Offset& offset = child.AddComponent<Offset>();
    // The child holds only an Offset, which is no Leaf, so the search has to go on to the parent.
    EXPECT_EQ(child.GetComponentInParent<Leaf>(), &leaf);
    EXPECT_EQ(object.GetComponentsInChildren<Middle>(),
              (std::vector<Middle*>{&leaf, &middle, &offset}));
    EXPECT_EQ(scene.FindObjectOfType<Offset>(), &offset);
}

TEST_F(LookupByClassTest, ComponentBeingDestroyedIsPassedOverForTheNextMatch) {
    Object& object = scene.CreateObject("Holder");
    Leaf& leaf = object.AddComponent<Leaf>();
    Middle& middle = object.AddComponent<Middle>();
    // No frame runs between this call and the look-up, so the leaf must be passed over from the
    // moment its destruction is requested.
    scene.Destroy(leaf);
    EXPECT_EQ(object.GetComponent<Base>(), &middle);
}

TEST(ResourceClassTest, AssetAsAKindIsNoneForAnotherKindOrNone) {
    std::shared_ptr<Resource> clip =
        std::make_shared<AudioClip>(44100, 1, std::vector<int16_t>{0, 1});
    // The clip is held as a Resource, so this is a real downcast; a match yields the same asset,
    // not a copy.
    EXPECT_EQ(ResourceAs<AudioClip>(clip), clip);
    EXPECT_EQ(ResourceAs<Resource>(clip), clip);
    EXPECT_EQ(ResourceAs<Template>(clip), nullptr);
    EXPECT_EQ(ResourceAs<AudioClip>(nullptr), nullptr);
}

}  // namespace
}  // namespace engine::test
