// Component lifecycle: created, enabled, started once, updated every frame, disabled, destroyed,
// including scene changes made from inside the hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using LifecycleTest = EngineFixture;

// The create and enable calls come from inside AddRecorder itself, with no frame run yet, while
// start waits for the next frame. Take() hands over the calls logged since the last Take(), so
// each expectation lists only what is new.
TEST_F(LifecycleTest, LiveObjectGetsCreateAndEnableAtOnceThenStartBeforeFirstUpdate) {
    Object& object = scene.CreateObject("A");
    AddRecorder(object, "A");
    EXPECT_THAT(log.Take(), ElementsAre("A.create", "A.enable"));

    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("A.start", "A.update"));
    Frames(2);
    EXPECT_THAT(log.Take(), ElementsAre("A.update", "A.update"));
}

// Start belongs to the component's whole life and not to an activation, so the second activation
// brings an enable and the frame after it only an update.
TEST_F(LifecycleTest, ReactivatingEnablesAgainButStartsOnlyOnce) {
    Object& object = scene.CreateObject("A");
    AddRecorder(object, "A");
    Frames();
    log.Take();

    // The disable call comes from within SetActive, before any frame runs, and the frame that
    // follows adds nothing.
    object.SetActive(false);
    EXPECT_THAT(log.Take(), ElementsAre("A.disable"));
    Frames();
    EXPECT_THAT(log.Take(), IsEmpty());

    object.SetActive(true);
    EXPECT_THAT(log.Take(), ElementsAre("A.enable"));
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("A.update"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsDescendants) {
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C", &parent);
    AddRecorder(child, "C");
    log.Take();

    parent.SetActive(false);
    // The child's own switch stays on while its effective state goes off. Keeping the two apart is
    // what lets the parent's reactivation bring the child back without touching it.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_THAT(log.Take(), ElementsAre("C.disable"));

    // Switching the child itself on and off while the parent is off changes nothing.
    child.SetActive(false);
    // The child's own switch has to end up on again here, or the parent's activation below would
    // have nothing to enable.
    child.SetActive(true);
    EXPECT_THAT(log.Take(), IsEmpty());

    parent.SetActive(true);
    EXPECT_THAT(log.Take(), ElementsAre("C.enable"));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectIsCreatedWhenFirstActivated) {
    Object& object = scene.CreateObject("A");
    object.SetActive(false);
    Recorder& recorder = AddRecorder(object, "A");
    Frames(2);
    EXPECT_THAT(log.Take(), IsEmpty());
    // The component already exists and can be referred to; only its lifecycle is held back, its
    // create call included.
    EXPECT_FALSE(recorder.created());

    object.SetActive(true);
    EXPECT_THAT(log.Take(), ElementsAre("A.create", "A.enable"));
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("A.start", "A.update"));
}

// A screen loaded visible and hidden straight away starts only when it is first shown.
TEST_F(LifecycleTest, HiddenBeforeItsFirstFrameStartsWhenShown) {
    Object& screen = scene.CreateObject("Screen");
    AddRecorder(screen, "Screen");
    // Create and enable have already happened by now, so this adds only the disable. The start is
    // still owed, and three frames with the object off must not deliver it.
    screen.SetActive(false);
    Frames(3);
    EXPECT_THAT(log.Take(), ElementsAre("Screen.create", "Screen.enable", "Screen.disable"));

    screen.SetActive(true);
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("Screen.enable", "Screen.start", "Screen.update"));
}

TEST_F(LifecycleTest, DisablingTheComponentStopsUpdatesOnly) {
    Recorder& recorder = MakeRecorded("A");
    Frames();
    log.Take();

    // This switches the component and leaves its object active. Like reactivating an object,
    // switching it back on gives an enable but no second start.
    recorder.SetEnabled(false);
    EXPECT_FALSE(recorder.isActiveAndEnabled());
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("A.disable"));

    recorder.SetEnabled(true);
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("A.enable", "A.update"));
}

// Every-frame calls declared in the ways a game might write them; each logs its name.
class TickBase : public Component {
public:
    ENGINE_COMPONENT(TickBase, Component)
    TickBase(std::vector<std::string>& log, std::string name)
        : log_(&log), name_(std::move(name)) {}

protected:
    // Deliberately not an override of OnUpdate: the base declares no every-frame call, so a
    // derived class that adds none, like Quiet, must never log its name.
    void Tick() { log_->push_back(name_); }

private:
    // The list belongs to the test and is touched only from Tick(), so it must still exist
    // whenever a frame is run.
    std::vector<std::string>* log_;
    std::string name_;
};
class PublicTick : public TickBase {
public:
    ENGINE_COMPONENT(PublicTick, TickBase)
    using TickBase::TickBase;
    void OnUpdate() override { Tick(); }
};
// The override is private here. C++ checks access against the class a virtual call is made
// through, so the engine can still reach it; finding it by naming the member on this class from
// outside would fail.
class PrivateTick : public TickBase {
public:
    ENGINE_COMPONENT(PrivateTick, TickBase)
    using TickBase::TickBase;

private:
    void OnUpdate() override { Tick(); }
};
// Declares no OnUpdate of its own and gets PublicTick's, so a check that looked only at what the
// class itself declares would miss it.
class InheritedTick : public PublicTick {
public:
    ENGINE_COMPONENT(InheritedTick, PublicTick)
    using PublicTick::PublicTick;
};
// Covers two more ways at once: a protected override, and a final class, from which nothing can be
// derived to reach that override.
class FinalTick final : public TickBase {
public:
    ENGINE_COMPONENT(FinalTick, TickBase)
    using TickBase::TickBase;

protected:
    void OnUpdate() override { Tick(); }
};
// Has no every-frame call; it sits between the others in creation order.
class Quiet : public TickBase {
public:
    ENGINE_COMPONENT(Quiet, TickBase)
    using TickBase::TickBase;
};

TEST_F(LifecycleTest, EveryFrameCallsReachEveryOverrideInCreationOrder) {
    std::vector<std::string> ticks;
    // T appears only in the return type, so it cannot be deduced and each call has to spell out
    // add.operator()<T>(name). The explicit T& matters too: a plain auto return would copy the
    // component instead of referring to it.
    auto add = [&]<class T>(const char* name) -> T& {
        return scene.CreateObject(name).AddComponent<T>(ticks, name);
    };
    add.operator()<PublicTick>("public");
    Quiet& quiet = add.operator()<Quiet>("quiet");
    PrivateTick& hidden = add.operator()<PrivateTick>("private");
    add.operator()<InheritedTick>("inherited");
    add.operator()<FinalTick>("final");
    Frames();
    // "quiet" was created second and is missing, while those around it keep their creation order.
    EXPECT_THAT(ticks, ElementsAre("public", "private", "inherited", "final"));

    // Freed components leave the walk; the rest keep their order and newcomers go last.
    scene.Destroy(hidden.object());
    // One victim goes together with its object and the other as a single component, so both ways
    // of leaving the walk are covered.
    scene.Destroy(quiet);
    // This frame carries out the two destructions at its end, so "late" joins after they are gone.
    // Its ticks are cleared below, which leaves open whether a marked component still ticks in its
    // last frame.
    Frames();
    add.operator()<PublicTick>("late");
    ticks.clear();
    Frames(2);
    // Two frames of four ticks each; the same four names in the same order show that nothing was
    // dropped or doubled.
    EXPECT_THAT(ticks, ElementsAre("public", "inherited", "final", "late", "public", "inherited",
                                   "final", "late"));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateIsFirstUpdatedNextFrame) {
    Recorder& a = MakeRecorded("A");
    a.onUpdate = [this](Recorder& self) {
        // The count already includes the update in progress, so it is 1 in the first frame.
        // Without this check A would add another B every frame.
        if (self.updates() == 1) AddRecorder(scene.CreateObject("B"), "B");
    };
    log.Take();

    Frames();
    // B is created and enabled on the spot, in the middle of A's update, but is neither started
    // nor updated in this frame.
    EXPECT_THAT(log.Take(), ElementsAre("A.start", "A.update", "B.create", "B.enable"));
    Frames();
    // B's start precedes even A's update: waiting starts are all delivered before the frame's
    // updates begin.
    EXPECT_THAT(log.Take(), ElementsAre("B.start", "A.update", "B.update"));
}

TEST_F(LifecycleTest, ComponentAddedDuringStartIsStartedAndUpdatedTheSameFrame) {
    Recorder& a = MakeRecorded("A");
    a.onStart = [this](Recorder&) { AddRecorder(scene.CreateObject("B"), "B"); };
    log.Take();

    Frames();
    // The start pass also picks up components that arrive while it runs, so B is started before
    // A's update and takes part in the same frame's updates.
    EXPECT_THAT(log.Take(),
                ElementsAre("A.start", "B.create", "B.enable", "B.start", "A.update", "B.update"));
}

TEST_F(LifecycleTest, StartHookMayDeactivateOrDestroyOthersWaitingToStart) {
    Recorder& a = MakeRecorded("A");
    Recorder& b = MakeRecorded("B");
    Recorder& c = MakeRecorded("C");
    // When A starts, B and C are created and enabled but still waiting for their own starts, so
    // the pass must look at their state again when it reaches them.
    a.onStart = [&](Recorder&) {
        b.object().SetActive(false);
        scene.Destroy(c);
    };
    log.Take();

    Frames();
    EXPECT_THAT(log.Take(),
                ElementsAre("A.start", "B.disable", "A.update", "C.disable", "C.destroy"));
    // B's start was put off and not lost: it comes in the first frame after B is active again. C
    // was never started, yet still got its disable and destroy because it had been enabled.
    b.object().SetActive(true);
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("B.enable", "B.start", "A.update", "B.update"));
}

TEST_F(LifecycleTest, DestroyedObjectStaysFindableUntilTheFrameEnds) {
    Object& object = scene.CreateObject("A");
    object.SetTag("Enemy");
    AddRecorder(object, "A");
    Frames();
    log.Take();
    ObjectRef ref = object;
    Ref<Recorder> component = object.GetComponent<Recorder>();

    // Destroy only marks the object. Until the frame ends no call is made, references hold and
    // lookups by name and tag still find it.
    scene.Destroy(object);
    EXPECT_THAT(log.Take(), IsEmpty());
    EXPECT_TRUE(object.destroyPending());
    EXPECT_EQ(ref.get(), &object);
    EXPECT_EQ(scene.FindByName("A"), &object);
    EXPECT_EQ(scene.FindWithTag("Enemy"), &object);
    EXPECT_TRUE(component);

    Frames();
    std::vector<std::string> calls = log.Take();
    // Guards the end() - 2 below, which would reach before the beginning of a shorter list.
    ASSERT_GE(calls.size(), 2u);
    // Only the last two calls are compared, so whether a marked object still updates in its final
    // frame is left open. From here on `object` refers to a freed object and must not be used.
    EXPECT_THAT(std::vector(calls.end() - 2, calls.end()), ElementsAre("A.disable", "A.destroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(component);
    EXPECT_EQ(scene.FindByName("A"), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
    Object& wall = scene.CreateObject("Wall");
    Recorder& collider = AddRecorder(wall, "Collider");
    AddRecorder(wall, "Look");
    Frames();
    log.Take();
    Ref<Recorder> ref = &collider;

    scene.Destroy(collider);
    EXPECT_TRUE(ref);  // still there until the frame ends
    // Collider was added first and would otherwise be the one returned, so a marked component is
    // passed over at once, even though references to it still hold.
    EXPECT_EQ(wall.GetComponent<Recorder>()->name(), "Look");

    Frames();
    // Collider gets no update in the frame that removes it; its disable and destroy come after the
    // update of Look.
    EXPECT_THAT(log.Take(), ElementsAre("Look.update", "Collider.disable", "Collider.destroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(wall.components().size(), 1u);
    EXPECT_EQ(scene.Find(wall.id()), &wall);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysTheWholeSubtree) {
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C", &parent);
    Object& grandchild = scene.CreateObject("G", &child);
    AddRecorder(parent, "P");
    AddRecorder(child, "C");
    AddRecorder(grandchild, "G");
    Object& other = scene.CreateObject("Other");
    ObjectRef refs[] = {parent, child, grandchild};
    log.Take();

    scene.Destroy(parent);
    // The mark reaches the whole subtree inside Destroy itself, here two levels down, before
    // anything is freed.
    EXPECT_TRUE(grandchild.destroyPending());
    // Carries the destruction out without running a frame, which is why the log holds no start or
    // update calls.
    scene.FlushDestroyed();

    // The order between the three objects is left open; only the set of calls is fixed.
    EXPECT_THAT(log.Take(), UnorderedElementsAre("P.disable", "P.destroy", "C.disable", "C.destroy",
                                                 "G.disable", "G.destroy"));
    for (const ObjectRef& ref : refs)
        EXPECT_FALSE(ref);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(scene.Roots(), std::vector<Object*>{&other});
}

// What a component gets when destroyed depends on how far its lifecycle went.
TEST_F(LifecycleTest, DestroyCallsMatchTheStateReached) {
    struct Case {
        const char* state;
        bool inactiveFromTheStart;  // the object is off before the component arrives
        std::function<void(Object&, Recorder&)> reach;
        std::vector<std::string> expected;
    };
    // The rule behind the rows: disable is given only if the component is enabled at that moment,
    // and destroy only if create was ever given. A component that was never active therefore gets
    // neither.
    const std::vector<Case> cases = {
        {"running", false, [](Object&, Recorder&) {}, {"R.disable", "R.destroy"}},
        {"component disabled",
         false,
         [](Object&, Recorder& r) { r.SetEnabled(false); },
         {"R.destroy"}},
        {"object deactivated",
         false,
         [](Object& o, Recorder&) { o.SetActive(false); },
         {"R.destroy"}},
        {"never active", true, [](Object&, Recorder&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Object& object = scene.CreateObject("R");
        // Must come before the recorder is added. On an active object create and enable would be
        // given at once, and the "never active" row would no longer test that state.
        object.SetActive(!c.inactiveFromTheStart);
        Recorder& recorder = AddRecorder(object, "R");
        c.reach(object, recorder);
        // Drops the calls made while reaching the state, such as the disable from switching off,
        // so that only those caused by the destruction are compared.
        log.Take();
        scene.Destroy(object);
        scene.FlushDestroyed();
        EXPECT_EQ(log.Take(), c.expected);
    }
}

TEST_F(LifecycleTest, BuildGivesCallsOnlyAtItsEndParentsFirst) {
    scene.BeginBuild();
    Object& root = scene.CreateObject("Root");
    Object& child = scene.CreateObject("Child", &root);
    Object& hidden = scene.CreateObject("Hidden", &root);
    // Components added child first: the calls still come parents first.
    AddRecorder(child, "Child");
    AddRecorder(hidden, "Hidden");
    AddRecorder(root, "Root");
    // Hidden goes off before the build closes, so it gets no calls at the end and is created only
    // when activated below.
    hidden.SetActive(false);
    scene.BeginBuild();  // nested builds close with the outermost one
    // Two builds were begun and one is ended here, so the outer one is still open and nothing may
    // be delivered yet.
    scene.EndBuild();
    EXPECT_THAT(log.Take(), IsEmpty());

    scene.EndBuild();
    EXPECT_THAT(log.Take(),
                ElementsAre("Root.create", "Root.enable", "Child.create", "Child.enable"));
    EXPECT_FALSE(scene.building());

    hidden.SetActive(true);
    EXPECT_THAT(log.Take(), ElementsAre("Hidden.create", "Hidden.enable"));
}

TEST_F(LifecycleTest, BuildUnderALiveParentKeepsExistingObjectsUntouched) {
    Object& existing = scene.CreateObject("Existing");
    AddRecorder(existing, "Existing");
    log.Take();

    scene.BeginBuild();
    Object& copy = scene.CreateObject("Copy", &existing);
    AddRecorder(copy, "Copy");
    // Outside the build's objects, calls come at once even while it is open.
    AddRecorder(existing, "Extra");
    // Holding calls back goes by the object and not by the open build: Existing was there before,
    // so Extra is served at once, while Copy waits although its parent is live.
    EXPECT_THAT(log.Take(), ElementsAre("Extra.create", "Extra.enable"));
    scene.EndBuild();
    EXPECT_THAT(log.Take(), ElementsAre("Copy.create", "Copy.enable"));
}

// Hooks that change the scene while it is being walked: nothing crashes, nobody is skipped or
// called twice, and what the hook changed is honoured at once.
TEST_F(LifecycleTest, HooksMayChangeTheSceneDuringUpdates) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Object& victim)> act;
        std::vector<std::string> victimCalls;  // B's calls during the frame A acts in
        bool ignoreUpdate = false;             // whether B still updates once marked is left open
    };
    const std::vector<Case> cases = {
        {"deactivate a later object", [](Scene&, Object& b) { b.SetActive(false); }, {"B.disable"}},
        {"move a later object under an inactive one",
         [](Scene& s, Object& b) {
             // Moving B under an object that is off makes B inactive without its own switch being
             // touched, so it must be disabled at once and miss this frame's update.
             Object& off = s.CreateObject("Off");
             off.SetActive(false);
             b.SetParent(&off);
         },
         {"B.disable"}},
        {"create many objects",
         [](Scene& s, Object&) {
             // So many additions from one hook would catch out a walk that keeps pointers or
             // iterators into a container that moves its items as it grows.
             for (int i = 0; i < 200; ++i)
                 s.CreateObject("Spawn").AddComponent<Host>();
         },
         {"B.update"}},
        {"destroy a later object",
         [](Scene& s, Object& b) { s.Destroy(b); },
         {"B.disable", "B.destroy"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        CallLog calls;
        Object& a = local.scene().CreateObject("A");
        Object& b = local.scene().CreateObject("B");
        Recorder& actor = a.AddComponent<Recorder>(calls, "A");
        b.AddComponent<Recorder>(calls, "B");
        Recorder& after = local.scene().CreateObject("C").AddComponent<Recorder>(calls, "C");
        // Gets the starts out of the way and gives every recorder its first update. The hook is
        // set only afterwards, so A acts in the second frame.
        local.RunFrame(kFrame);
        actor.onUpdate = [&, acted = false](Recorder&) mutable {
            // exchange returns the old flag, so the change is made on A's first call only. The
            // lambda has to be mutable because the flag lives inside it.
            if (!std::exchange(acted, true)) c.act(local.scene(), b);
        };
        calls.Take();

        local.RunFrame(kFrame);
        std::vector<std::string> got;
        for (const std::string& call : calls.Take()) {
            if (call.starts_with("B.") && !(c.ignoreUpdate && call == "B.update")) {
                got.push_back(call);
            }
        }
        EXPECT_EQ(got, c.victimCalls);
        // One update from the frame before and one from the acting frame: 1 would mean C was
        // skipped, 3 that it was called twice.
        EXPECT_EQ(after.updates(), 2);  // the object after B is never skipped
    }
}

TEST_F(LifecycleTest, DestructionCarriedOutDuringUpdatesSkipsNobody) {
    // A hook may carry destructions out at once instead of at the frame's end: the walk then
    // still reaches every other component once, whichever side of the walk the victim was on.
    struct Case {
        const char* what;
        int actor;
        int victim;
        // Updates expected in the frame the actor acts in. An earlier victim has already had its
        // update and is still listed; a later one is missing. Removing O0 during O2's update is
        // the delicate case: if the rest moved down one place, O3 would go from index 3 to 2 and a
        // walk stepping on to 3 would miss it.
        std::vector<std::string> actingFrame;
    };
    const std::vector<Case> cases = {
        {"an earlier object",
         2,
         0,
         {"O0.update", "O1.update", "O2.update", "O3.update", "O4.update"}},
        {"a later object", 0, 2, {"O0.update", "O1.update", "O3.update", "O4.update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        CallLog calls;
        std::vector<Recorder*> recorders;
        for (int i = 0; i < 5; ++i) {
            const std::string name = "O" + std::to_string(i);
            recorders.push_back(
                &local.scene().CreateObject(name).AddComponent<Recorder>(calls, name));
        }
        local.RunFrame(kFrame);
        // Taken before the hook runs, because the victim's recorder pointer and this reference are
        // both dead after FlushDestroyed.
        Object& victim = recorders[c.victim]->object();
        recorders[c.actor]->onUpdate = [&, acted = false](Recorder&) mutable {
            // Needed for more than the count: a second run would pass the already freed victim to
            // Destroy.
            if (std::exchange(acted, true)) return;
            local.scene().Destroy(victim);
            local.scene().FlushDestroyed();
        };
        calls.Take();

        // Each call empties the log, so it reports only the frames run since the last one. Disable
        // and destroy calls are filtered out.
        auto updates = [&] {
            std::vector<std::string> got;
            for (const std::string& call : calls.Take()) {
                if (call.ends_with(".update")) got.push_back(call);
            }
            return got;
        };
        local.RunFrame(kFrame);
        EXPECT_EQ(updates(), c.actingFrame);
        // The frame after the removal must still reach the four survivors once each and in their
        // old order.
        local.RunFrame(kFrame);
        std::vector<std::string> after;
        for (int i = 0; i < 5; ++i) {
            if (i != c.victim) after.push_back("O" + std::to_string(i) + ".update");
        }
        EXPECT_EQ(updates(), after);
    }
}

TEST_F(LifecycleTest, DisableHookMayRearrangeSiblingsBeingDisabled) {
    Object& parent = scene.CreateObject("P");
    Object& first = scene.CreateObject("C1", &parent);
    Object& second = scene.CreateObject("C2", &parent);
    Object& third = scene.CreateObject("C3", &parent);
    Recorder& c1 = AddRecorder(first, "C1");
    AddRecorder(second, "C2");
    AddRecorder(third, "C3");
    // C1 rescues C2 to the root and destroys C3 while the parent goes dark.
    c1.onDisable = [&](Recorder&) {
        second.SetParent(nullptr);
        scene.Destroy(third);
    };
    log.Take();

    parent.SetActive(false);
    // C2 is missing because it had left the parent by the time its turn came. C3 is disabled along
    // with the parent although already marked, so only its destroy is left for the end of the
    // frame.
    EXPECT_THAT(log.Take(), ElementsAre("C1.disable", "C3.disable"));
    EXPECT_TRUE(second.activeInHierarchy());
    EXPECT_TRUE(second.GetComponent<Recorder>()->isActiveAndEnabled());

    Frames();
    // No frame had run before, so C2 still had its start to come.
    EXPECT_THAT(log.Take(), ElementsAre("C2.start", "C2.update", "C3.destroy"));
}

TEST_F(LifecycleTest, DestroyHooksMayCreateAndDestroyMore) {
    Recorder& a = MakeRecorded("A");
    Recorder& b = MakeRecorded("B");
    ObjectRef bRef = b.object();
    // A's destruction spawns a child under itself (dies with it) and takes B along.
    a.onDestroy = [&](Recorder& self) {
        AddRecorder(scene.CreateObject("Late", &self.object()), "Late");
        // B is marked while destructions are already being carried out, and the single frame below
        // must still take it.
        scene.Destroy(b.object());
    };
    log.Take();

    scene.Destroy(a.object());
    Frames();

    EXPECT_FALSE(bRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    std::vector<std::string> calls = log.Take();
    // Only the presence of these calls is checked; their order is left open. Late.destroy shows
    // that a child born under a dying parent gets its full ending.
    for (const char* expected : {"Late.create", "Late.destroy", "B.destroy"}) {
        EXPECT_THAT(calls, ::testing::Contains(expected));
    }
}

// An object moved out of a subtree that is waiting to be destroyed must not stay marked for a
// destruction that never comes (it could then never be destroyed at all).
TEST_F(LifecycleTest, ObjectMovedOutOfADestroyedSubtreeIsNotLeftHalfDestroyed) {
    Object& parent = scene.CreateObject("P");
    Object& child = scene.CreateObject("C", &parent);
    ObjectRef ref = child;

    scene.Destroy(parent);
    child.SetParent(nullptr);
    Frames();

    // Both outcomes are accepted: the child went with its old parent, or it survived. A survivor
    // must have lost its mark, and a fresh Destroy must then really free it.
    if (ref) {
        EXPECT_FALSE(ref->destroyPending());
        scene.Destroy(*ref.get());
        Frames();
        EXPECT_FALSE(ref);
    }
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectMovedIntoADestroyedSubtreeGoesWithIt) {
    Object& parent = scene.CreateObject("P");
    Recorder& newcomer = MakeRecorded("N");
    ObjectRef ref = newcomer.object();
    log.Take();

    scene.Destroy(parent);
    // The parent is already marked when N arrives, so N was not covered by the marking done in
    // Destroy and has to be caught on the way in or at the frame's end.
    newcomer.object().SetParent(&parent);
    Frames();
    EXPECT_FALSE(ref);
    // N still gets its start and one update in this frame, and only then its disable and destroy.
    EXPECT_THAT(log.Take(), ElementsAre("N.start", "N.update", "N.disable", "N.destroy"));
}

}  // namespace
}  // namespace engine::test
