// Timed routines: starting, the suspensions, nesting, stopping, and ending with their component.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

using Lines = std::vector<std::string>;

// Marks its own lifetime: the flag is up while the routine's frame holds it.
struct Alive {
    // Only a pointer to the flag is kept, so the flag must outlive the routine frame that holds
    // this guard. Tests whose routine would still be running at the end stop it first for that
    // reason.
    explicit Alive(bool& flag) : flag_(&flag) { *flag_ = true; }
    ~Alive() { *flag_ = false; }
    // A copy would lower the flag on its own destruction while the original guard was still alive.
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    bool* flag_;
};

// Writes name0, name1... once per frame, then "name end".
Routine Steps(Lines& out, std::string name, int frames) {
    // The first line is written before any suspension. With two frames, name0 comes at the start,
    // name1 in the first frame and the end line in the second. With zero frames the loop is
    // skipped and the routine never suspends.
    for (int i = 0; i < frames; ++i) {
        out.push_back(name + std::to_string(i));
        co_await NextFrame();
    }
    out.push_back(name + " end");
}

// Suspends once on the given wait and notes the frame it came back on.
Routine NoteResumeFrame(const Clock& clock, uint64_t& frame, WaitAwaiter wait) {
    // The wait is a by-value parameter, so it lives in the routine's own frame until it is moved
    // into the await. The frame number stays untouched until then, which lets tests read 0 as not
    // resumed yet.
    co_await std::move(wait);
    frame = clock.frameCount();
}

// Waits forever, one frame at a time, holding a guard in its frame.
Routine Forever(bool& alive) {
    // The loop has no exit, so the guard's destructor runs only when the suspended frame itself is
    // destroyed. That makes the flag a direct sign of whether the frame has been freed.
    Alive guard(alive);
    for (;;)
        co_await NextFrame();
}

class RoutineTest : public EngineFixture {
protected:
    Host& host = scene.CreateObject("Host").AddComponent<Host>();
    Routines& routines = engine.routines();
    const Clock& clock = engine.clock();
    Lines out;
};

TEST_F(RoutineTest, StartRunsUpToTheFirstSuspensionAtOnce) {
    RoutineHandle handle = host.StartRoutine(Steps(out, "a", 2));
    // The body has already run to its first await inside StartRoutine, so a0 is there before any
    // frame has passed.
    EXPECT_THAT(out, ElementsAre("a0"));
    EXPECT_TRUE(routines.IsRunning(handle));
    EXPECT_EQ(routines.OwnerOf(handle), host.id());

    Frames();
    EXPECT_THAT(out, ElementsAre("a0", "a1"));
    Frames();
    EXPECT_THAT(out, ElementsAre("a0", "a1", "a end"));
    EXPECT_FALSE(routines.IsRunning(handle));
}

TEST_F(RoutineTest, RoutineThatNeverSuspendsRunsWholeAndGivesNoHandle) {
    RoutineHandle handle = host.StartRoutine(Steps(out, "a", 0));
    EXPECT_THAT(out, ElementsAre("a end"));
    // A routine that finishes inside StartRoutine leaves nothing to refer to, so callers must
    // expect a null handle even from a successful start.
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, RoutinesResumeInTheOrderTheyWereStarted) {
    Host& other = scene.CreateObject("Other").AddComponent<Host>();
    other.StartRoutine(Steps(out, "a", 2));
    host.StartRoutine(Steps(out, "b", 2));
    other.StartRoutine(Steps(out, "c", 1));
    Frames(2);
    // The first three entries come from the starts. The first frame adds a1, b1 and c end, the
    // second adds a end and b end. Which component owns a routine does not affect the order, as a
    // and c share an owner with b between them.
    EXPECT_THAT(out, ElementsAre("a0", "b0", "c0", "a1", "b1", "c end", "a end", "b end"));
}

// Waits out a delay, then writes name0, name1... once per frame.
Routine DelayThenSteps(Lines& out, std::string name, WaitAwaiter delay, int frames) {
    // Nothing is written before the delay, so unlike Steps this routine leaves no line at its
    // start.
    co_await std::move(delay);
    for (int i = 0; i < frames; ++i) {
        out.push_back(name + std::to_string(i));
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, RoutinesKeepTheirStartOrderWhenDelaysEndAmongFrameWaiters) {
    // At 60 frames a second both delays end on the third frame, between b's frame steps.
    host.StartRoutine(DelayThenSteps(out, "a", WaitSeconds(0.03), 2));
    host.StartRoutine(Steps(out, "b", 3));
    host.StartRoutine(DelayThenSteps(out, "c", WaitRealSeconds(0.03), 2));
    Frames(4);
    // b0 is written at the start and b1 in the first frame. After the second frame 2/60 s, about
    // 0.033 s, has passed, so both 0.03 s delays are over and the pass gives a0, b2, c0. The next
    // one gives a1, b end, c1, and in the last a and c finish without writing.
    EXPECT_THAT(out, ElementsAre("b0", "b1", "a0", "b2", "c0", "a1", "b end", "c1"));
}

// Starts a routine on the host from inside the frame's routine pass.
Routine StartsAnother(Host& host, Lines& out) {
    // This suspension carries the routine out of StartRoutine, so that the code after it runs
    // inside a routine pass.
    co_await NextFrame();
    out.push_back("spawning");
    // The new routine runs to its first suspension within this call, which is why late0 lands
    // between spawning and spawned.
    host.StartRoutine(Steps(out, "late", 1));
    out.push_back("spawned");
}

TEST_F(RoutineTest, RoutineStartedDuringAPassFirstResumesInTheNextFrame) {
    host.StartRoutine(StartsAnother(host, out));
    Frames();
    // The running pass must not pick up the routine that was added to it; otherwise late end would
    // already show up here.
    EXPECT_THAT(out, ElementsAre("spawning", "late0", "spawned"));
    Frames();
    EXPECT_THAT(out, ElementsAre("spawning", "late0", "spawned", "late end"));
}

TEST_F(RoutineTest, NextFrameStartedDuringAnUpdateResumesTheFrameAfter) {
    uint64_t resumed = 0;
    uint64_t startedIn = 0;
    Recorder& recorder = MakeRecorded("Starter");
    recorder.onUpdate = [&](Recorder& self) {
        // Only the second update starts the routine. Without this guard each update would start
        // another, and later ones would overwrite the resume frame.
        if (self.updates() != 2) return;
        startedIn = clock.frameCount();
        self.StartRoutine(NoteResumeFrame(clock, resumed, NextFrame()));
    };
    Frames(4);
    EXPECT_EQ(startedIn, 2u);
    // Updates run before the routine pass of the same frame, so a routine started in frame 2 could
    // be resumed in that very frame. It has to wait for frame 3.
    EXPECT_EQ(resumed, 3u);
}

// How many frames of 1/60 s each suspension takes, by time scale.
TEST_F(RoutineTest, WaitsResumeAfterTheirTime) {
    struct Case {
        const char* what;
        float timeScale;
        // This is a factory, so each case builds its own wait at the moment its routine starts and
        // the awaiter can be moved into the routine.
        std::function<WaitAwaiter()> wait;
        int frames;  // frames until it resumes; -1: not within a hundred frames
    };
    // A scaled wait of 0.1 s needs 6 frames at normal speed, 12 at half and 3 at double speed. The
    // physics case takes 2 because 6 frames have run before it: that is 0.1 s, or five steps of
    // 0.02 s. The seventh frame reaches about 0.117 s, short of the sixth step at 0.12 s, and the
    // eighth reaches 0.133 s.
    const std::vector<Case> cases = {
        {"next frame", 1.0f, [] { return NextFrame(); }, 1},
        {"next frame while paused", 0.0f, [] { return NextFrame(); }, 1},
        {"zero seconds is the next frame", 1.0f, [] { return WaitSeconds(0.0); }, 1},
        {"one frame's time", 1.0f, [] { return WaitSeconds(1.0 / 60.0); }, 1},
        {"a tenth of a second", 1.0f, [] { return WaitSeconds(0.1); }, 6},
        {"a second", 1.0f, [] { return WaitSeconds(1.0); }, 60},
        {"half speed", 0.5f, [] { return WaitSeconds(0.1); }, 12},
        {"double speed", 2.0f, [] { return WaitSeconds(0.1); }, 3},
        {"scaled while paused", 0.0f, [] { return WaitSeconds(0.1); }, -1},
        {"real time", 1.0f, [] { return WaitRealSeconds(0.1); }, 6},
        {"real time at half speed", 0.5f, [] { return WaitRealSeconds(0.1); }, 6},
        {"real time while paused", 0.0f, [] { return WaitRealSeconds(0.1); }, 6},
        {"zero real seconds while paused", 0.0f, [] { return WaitRealSeconds(0.0); }, 1},
        {"physics step", 1.0f, [] { return NextPhysicsStep(); }, 2},
        {"physics step while paused", 0.0f, [] { return NextPhysicsStep(); }, -1},
        {"condition already true", 1.0f, [] { return WaitUntil([] { return true; }); }, 1},
        {"unusable seconds count as none", 1.0f, [] { return WaitSeconds(std::nan("")); }, 1},
        {"negative real seconds count as none", 1.0f, [] { return WaitRealSeconds(-3.0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own engine, so neither the time scale nor the elapsed time of one
        // case carries over to the next.
        Engine local;
        Host& at = local.scene().CreateObject("At").AddComponent<Host>();
        // Run a while first, so the start is not at time zero.
        for (int i = 0; i < 6; ++i)
            local.RunFrame(kFrame);
        // The scale is set after the warm-up frames, so even the paused cases start on a clock
        // that has already advanced.
        local.clock().SetTimeScale(c.timeScale);
        const uint64_t start = local.clock().frameCount();
        // Zero can stand for not resumed, because the frame count is already past zero when the
        // routine starts.
        uint64_t resumed = 0;
        RoutineHandle handle = at.StartRoutine(NoteResumeFrame(local.clock(), resumed, c.wait()));
        // The routine ends as soon as its wait does, so IsRunning turning false marks the
        // resumption. The limit of 100 frames ends the loop for waits that are expected to hang.
        for (int i = 0; i < 100 && local.routines().IsRunning(handle); ++i)
            local.RunFrame(kFrame);
        EXPECT_EQ(resumed == 0 ? -1 : static_cast<int>(resumed - start), c.frames);
    }
}

TEST_F(RoutineTest, ScaledWaitPicksUpWhereItWasWhenTheGameResumes) {
    uint64_t resumed = 0;
    Frames(3);  // 0.05 s
    host.StartRoutine(NoteResumeFrame(clock, resumed, WaitSeconds(0.1)));
    Frames(3);  // 0.05 s of the 0.1
    engine.clock().SetTimeScale(0.0f);
    Frames(50);
    EXPECT_EQ(resumed, 0u);
    engine.clock().SetTimeScale(1.0f);
    Frames(3);
    // Three frames pass before the start and three during the first half of the wait. Fifty paused
    // frames bring the count to 56 without using up any scaled time, and the remaining 0.05 s
    // takes three more, giving 59.
    EXPECT_EQ(resumed, 59u);
}

Routine NoteWhenDone(Lines& out, std::string name, double realSeconds) {
    co_await WaitRealSeconds(realSeconds);
    out.push_back(name);
}

TEST_F(RoutineTest, ShorterRealWaitStartedSameFrameEndsFirst) {
    // With scaled time standing still, only real time can end these waits.
    engine.clock().SetTimeScale(0.0f);
    host.StartRoutine(NoteWhenDone(out, "long", 0.5));
    host.StartRoutine(NoteWhenDone(out, "short", 0.1));
    // Six frames cover the 0.1 s wait, and the 24 after them complete the 30 that 0.5 s needs. The
    // short wait ends first although it was started second, so the start order must not hold it
    // back.
    Frames(6);
    EXPECT_THAT(out, ElementsAre("short"));
    Frames(24);
    EXPECT_THAT(out, ElementsAre("short", "long"));
}

Routine CountPhysicsSteps(int& steps) {
    for (;;) {
        // Each pass of the loop waits for one step, so the count matches the steps only if the
        // scheduler resumes waiters after each step and not merely once per frame.
        co_await NextPhysicsStep();
        ++steps;
    }
}

TEST_F(RoutineTest, PhysicsWaiterResumesOncePerStep) {
    int steps = 0;
    host.StartRoutine(CountPhysicsSteps(steps));
    // 1/60 s frames against 0.02 s steps: the first frame has none, then one a frame.
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        const int before = steps;
        Frames();
        perFrame.push_back(steps - before);
    }
    // After one frame 0.0167 s has passed, less than a 0.02 s step. From then on each frame
    // crosses one more multiple of 0.02 s, up to the fifth at 0.1 s.
    EXPECT_THAT(perFrame, ElementsAre(0, 1, 1, 1, 1, 1));
    Frames(54);
    // Sixty frames make one second, which holds fifty steps of 0.02 s.
    EXPECT_EQ(steps, 50);

    // A long frame takes several steps, and the waiter sees each of them.
    Frames(1, 0.05);
    // The total is now 1.05 s, or 52.5 steps, so this one frame took two steps and half a step is
    // left over.
    EXPECT_EQ(steps, 52);
}

TEST_F(RoutineTest, PhysicsWaiterStaysWhilePaused) {
    int steps = 0;
    engine.clock().SetTimeScale(0.0f);
    RoutineHandle handle = host.StartRoutine(CountPhysicsSteps(steps));
    Frames(30);
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(routines.IsRunning(handle));
    engine.clock().SetTimeScale(1.0f);
    Frames(6);
    // Six frames cover 0.1 s and so five steps. The 30 paused frames are not made up for
    // afterwards.
    EXPECT_EQ(steps, 5);
}

// Waits `frames` frames, then notes each of `steps` physics steps it sees.
Routine StepsAfterFrames(Lines& out, std::string name, int frames, int steps) {
    // With zero frames this loop is skipped, and the routine is already waiting for physics when
    // its start returns.
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    for (int i = 0; i < steps; ++i) {
        co_await NextPhysicsStep();
        out.push_back(name + std::to_string(i));
    }
}

TEST_F(RoutineTest, PhysicsWaitersResumeInStartOrderWhateverOrderTheyBeganWaiting) {
    // "late" is started first but begins waiting for steps a frame after "early"; "gone" is
    // stopped while it waits.
    host.StartRoutine(StepsAfterFrames(out, "late", 1, 2));
    host.StartRoutine(StepsAfterFrames(out, "early", 0, 3));
    RoutineHandle gone = host.StartRoutine(StepsAfterFrames(out, "gone", 0, 3));
    Frames();  // no step yet at 1/60 s frames against 0.02 s steps
    routines.Stop(gone);
    Frames(3);
    // The first frame has no step but lets late move on to its physics wait. The second and third
    // frames bring one step each, seen by late and then early. By the fourth late has ended, which
    // leaves early2. Nothing from gone may appear, since it was stopped before the first step.
    EXPECT_THAT(out, ElementsAre("late0", "early0", "late1", "early1", "early2"));
}

Routine Child(Lines& out, int frames) {
    out.push_back("child begin");
    for (int i = 0; i < frames; ++i)
        co_await NextFrame();
    out.push_back("child end");
}

Routine Parent(Lines& out, int childFrames) {
    out.push_back("parent begin");
    // Awaiting a routine runs the child at once up to its first suspension. The parent stays
    // suspended on this line until the child has ended.
    co_await Child(out, childFrames);
    out.push_back("parent end");
}

TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndParentGoesOnWhenItEnds) {
    RoutineHandle parent = host.StartRoutine(Parent(out, 2));
    EXPECT_THAT(out, ElementsAre("parent begin", "child begin"));
    // The nested routine has an entry of its own, so parent and child count as two.
    EXPECT_EQ(routines.Count(), 2u);

    Frames();
    EXPECT_THAT(out, ElementsAre("parent begin", "child begin"));
    Frames();
    // The parent goes on in the same frame in which the child ends, so nesting costs no extra
    // frame.
    EXPECT_THAT(out, ElementsAre("parent begin", "child begin", "child end", "parent end"));
    EXPECT_FALSE(routines.IsRunning(parent));
    EXPECT_EQ(routines.Count(), 0u);
}

TEST_F(RoutineTest, NestedRoutineThatNeverSuspendsLetsTheParentGoStraightOn) {
    RoutineHandle parent = host.StartRoutine(Parent(out, 0));
    EXPECT_THAT(out, ElementsAre("parent begin", "child begin", "child end", "parent end"));
    // The child ends without suspending, so the parent never suspends either and also finishes
    // inside StartRoutine.
    EXPECT_TRUE(parent.IsNull());
}

Routine Grandparent(Lines& out) {
    out.push_back("grandparent begin");
    co_await Parent(out, 1);
    // This wait puts the last line one frame after the parent's end. Without it the whole chain
    // would unwind in a single frame.
    co_await NextFrame();
    out.push_back("grandparent end");
}

TEST_F(RoutineTest, NestingGoesSeveralLevelsDeep) {
    host.StartRoutine(Grandparent(out));
    Frames();
    EXPECT_THAT(out, ElementsAre("grandparent begin", "parent begin", "child begin", "child end",
                                 "parent end"));
    Frames();
    EXPECT_EQ(out.back(), "grandparent end");
}

TEST_F(RoutineTest, NestedRoutineEndsWithTheParentsComponent) {
    host.StartRoutine(Parent(out, 5));
    host.object().SetActive(false);
    // Deactivating the object ends the parent and the child within the call itself, before another
    // frame runs.
    EXPECT_EQ(routines.Count(), 0u);
    Frames(10);
    EXPECT_THAT(out, ElementsAre("parent begin", "child begin"));
}

// Notes in the log when the routine frame holding it is freed.
struct NoteWhenFreed {
    // The log is held by pointer and written to by the destructor, so it must outlive the routine
    // frame that holds the note.
    Lines* out;
    const char* what;
    ~NoteWhenFreed() { out->push_back(what); }
};

// Works on a buffer that lives in its parent's frame, as nested routines naturally do.
Routine FillForever(std::vector<int>& buffer, Lines& out) {
    NoteWhenFreed note{&out, "child freed"};
    for (;;) {
        co_await NextFrame();
        // The buffer belongs to the awaiting parent's frame, so this write is valid only while
        // that frame exists. The rule that children are freed first rests on this.
        buffer.push_back(1);
    }
}

Routine OwnsTheBuffer(Lines& out) {
    NoteWhenFreed note{&out, "parent freed"};
    // Locals are destroyed in reverse order, so the buffer is already gone when the earlier note
    // writes parent freed. A child line that came later would mean the child had outlived the
    // buffer.
    std::vector<int> buffer;
    co_await FillForever(buffer, out);
}

// However a parent ends early, the child it is waiting in goes first: the child may still use
// the parent's locals.
TEST_F(RoutineTest, EndingAParentEndsTheNestedRoutineItWaitsInFirst) {
    struct Case {
        const char* how;
        // All three parameters are passed to each way of ending, so one table can cover calls on
        // the component, the scheduler and the object.
        std::function<void(Routines&, Host&, RoutineHandle)> end;
    };
    const std::vector<Case> cases = {
        {"stopped by its handle", [](Routines&, Host& h, RoutineHandle r) { h.StopRoutine(r); }},
        {"stopped on the scheduler", [](Routines& s, Host&, RoutineHandle r) { s.Stop(r); }},
        {"all of the component's stopped",
         [](Routines&, Host& h, RoutineHandle) { h.StopAllRoutines(); }},
        {"object deactivated",
         [](Routines&, Host& h, RoutineHandle) { h.object().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        out.clear();
        Host& owner = scene.CreateObject("Owner").AddComponent<Host>();
        RoutineHandle parent = owner.StartRoutine(OwnsTheBuffer(out));
        // One frame lets the child use the buffer once and suspend again, so the ending hits a
        // child that is past its first wait.
        Frames();
        c.end(routines, owner, parent);
        EXPECT_THAT(out, ElementsAre("child freed", "parent freed"));
        EXPECT_EQ(routines.Count(), 0u);
        // Two more frames give a routine left behind by mistake the chance to resume, before the
        // scene is emptied for the next case.
        Frames(2);
        DestroyAll();
    }
}

// A nested routine that ends its own parent, then still uses the parent's buffer.
Routine EndsItsParent(std::function<void()> end, std::vector<int>& buffer, Lines& out) {
    NoteWhenFreed note{&out, "child freed"};
    co_await NextFrame();
    // The child is running while it ends its own parent, so neither frame may be freed during this
    // call. The run goes on to the next suspension, and only then are the child and after it the
    // parent freed.
    end();
    buffer.push_back(1);
    out.push_back("child went on");
    co_await NextFrame();
    out.push_back("child never");
}

Routine ParentOfAnEnder(std::function<void()> end, Lines& out) {
    NoteWhenFreed note{&out, "parent freed"};
    std::vector<int> buffer;
    co_await EndsItsParent(std::move(end), buffer, out);
    out.push_back("parent never");
}

TEST_F(RoutineTest, NestedRoutineEndingItsParentFinishesItsRunFirst) {
    struct Case {
        const char* how;
        std::function<void(Host&, RoutineHandle parent)> end;
    };
    const std::vector<Case> cases = {
        {"stops the parent", [](Host& h, RoutineHandle parent) { h.StopRoutine(parent); }},
        {"deactivates its object", [](Host& h, RoutineHandle) { h.object().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        out.clear();
        Host& owner = scene.CreateObject("Owner").AddComponent<Host>();
        // The handle is declared before the start and captured by reference, because the lambda
        // needs it. The lambda is called a frame later, when the assignment from StartRoutine has
        // long been made.
        RoutineHandle parent;
        parent = owner.StartRoutine(ParentOfAnEnder([&] { c.end(owner, parent); }, out));
        Frames();
        EXPECT_THAT(out, ElementsAre("child went on", "child freed", "parent freed"));
        EXPECT_EQ(routines.Count(), 0u);
        DestroyAll();
    }
}

TEST_F(RoutineTest, ClosingTheSchedulerFreesNestedRoutinesBeforeTheirParents) {
    {
        Routines standalone(clock);
        // No frame is run, so the child is still at its first wait when the scheduler's destructor
        // frees both routines at the end of this scope.
        standalone.Start(OwnsTheBuffer(out));
    }
    EXPECT_THAT(out, ElementsAre("child freed", "parent freed"));
}

TEST_F(RoutineTest, StoppingAWaiterLeavesTheRoutineItWaitsForRunning) {
    bool alive = false;
    RoutineHandle worker = host.StartRoutine(Forever(alive));
    uint64_t resumed = 0;
    // WaitFor only watches the worker, whereas awaiting a routine directly nests it. Stopping the
    // waiter therefore must not reach the worker.
    RoutineHandle waiter = host.StartRoutine(NoteResumeFrame(clock, resumed, WaitFor(worker)));
    host.StopRoutine(waiter);
    EXPECT_TRUE(routines.IsRunning(worker));
    host.StopRoutine(worker);
    EXPECT_FALSE(alive);
}

TEST_F(RoutineTest, StopEndsTheRoutineAtItsSuspensionAndFreesItsLocals) {
    bool alive = false;
    RoutineHandle handle = host.StartRoutine(Forever(alive));
    EXPECT_TRUE(alive);

    host.StopRoutine(handle);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(routines.IsRunning(handle));
    host.StopRoutine(handle);  // stopping again is harmless
    Frames();
}

// Stops itself in its second run; the rest of that run still happens.
Routine StopsItself(Host& host, const RoutineHandle& self, Lines& out, bool& alive) {
    Alive guard(alive);
    co_await NextFrame();
    host.StopRoutine(self);
    out.push_back("after stop");
    co_await NextFrame();
    out.push_back("never");
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    bool alive = false;
    RoutineHandle self;
    self = host.StartRoutine(StopsItself(host, self, out, alive));
    Frames();
    EXPECT_THAT(out, ElementsAre("after stop"));
    // The frame is freed once the routine reaches its next wait after the stop, so the guard
    // inside it is gone by the end of that frame.
    EXPECT_FALSE(alive);
    EXPECT_FALSE(routines.IsRunning(self));
    Frames(2);
    EXPECT_THAT(out, ElementsAre("after stop"));
}

TEST_F(RoutineTest, StaleHandleDoesNotStopTheRoutineThatReusedItsSlot) {
    RoutineHandle first = host.StartRoutine(Steps(out, "a", 1));
    Frames();
    ASSERT_FALSE(routines.IsRunning(first));
    bool alive = false;
    // The first routine has ended, so its slot is free for this one to take.
    RoutineHandle second = host.StartRoutine(Forever(alive));

    // The old handle is tried both through the component and straight on the scheduler, and
    // neither may touch the new routine.
    host.StopRoutine(first);
    routines.Stop(first);
    EXPECT_TRUE(routines.IsRunning(second));
    EXPECT_TRUE(alive);
    routines.Stop(second);  // before the flag goes out of scope
}

TEST_F(RoutineTest, ComponentStopsOnlyItsOwnRoutines) {
    Host& other = scene.CreateObject("Other").AddComponent<Host>();
    bool mineAlive = false;
    bool theirsAlive = false;
    host.StartRoutine(Forever(mineAlive));
    RoutineHandle theirs = other.StartRoutine(Forever(theirsAlive));

    // A component may be handed a handle that belongs to another one. StopRoutine has to leave
    // such a routine running.
    host.StopRoutine(theirs);
    EXPECT_TRUE(theirsAlive);
    host.StopAllRoutines();
    EXPECT_FALSE(mineAlive);
    EXPECT_TRUE(theirsAlive);
    other.StopAllRoutines();  // before the flag goes out of scope
}

// What ends a component's routines, and what does not.
TEST_F(RoutineTest, RoutinesEndWithTheirComponentOrObject) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Host&)> act;
        // The two flags tell immediate endings from deferred ones. Deactivation ends the routine
        // within the call, destruction ends it by the end of the frame, and disabling the
        // component alone does not end it.
        bool runningRightAfter;
        bool runningAfterTheFrame;
    };
    const std::vector<Case> cases = {
        {"component disabled", [](Scene&, Host& h) { h.SetEnabled(false); }, true, true},
        {"object deactivated", [](Scene&, Host& h) { h.object().SetActive(false); }, false, false},
        {"parent deactivated", [](Scene&, Host& h) { h.object().parent()->SetActive(false); },
         false, false},
        {"moved under an inactive object",
         [](Scene& s, Host& h) {
             Object& off = s.CreateObject("Off");
             off.SetActive(false);
             h.object().SetParent(&off);
         },
         false, false},
        {"component destroyed", [](Scene& s, Host& h) { s.Destroy(h); }, true, false},
        {"object destroyed", [](Scene& s, Host& h) { s.Destroy(h.object()); }, true, false},
        {"parent destroyed", [](Scene& s, Host& h) { s.Destroy(*h.object().parent()); }, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a parent above the owner, because some of the actions reach the owner
        // only through it.
        Object& parent = scene.CreateObject("Parent");
        Host& owner = scene.CreateObject("Owner", &parent).AddComponent<Host>();
        bool alive = false;
        RoutineHandle handle = owner.StartRoutine(Forever(alive));
        c.act(scene, owner);
        EXPECT_EQ(routines.IsRunning(handle), c.runningRightAfter);
        Frames();
        EXPECT_EQ(routines.IsRunning(handle), c.runningAfterTheFrame);
        EXPECT_EQ(alive, c.runningAfterTheFrame);
        // The disabled component's routine is still running here and must be stopped while its
        // flag is in scope. For the other cases this stop does nothing.
        routines.Stop(handle);
        DestroyAll();
    }
}

TEST_F(RoutineTest, RoutineCannotStartWhereItCouldNeverRun) {
    struct Case {
        const char* what;
        std::function<void(Scene&, Host&)> prepare;
    };
    const std::vector<Case> cases = {
        {"inactive object", [](Scene&, Host& h) { h.object().SetActive(false); }},
        {"inactive parent", [](Scene&, Host& h) { h.object().parent()->SetActive(false); }},
        {"component being destroyed", [](Scene& s, Host& h) { s.Destroy(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& parent = scene.CreateObject("Parent");
        Host& owner = scene.CreateObject("Owner", &parent).AddComponent<Host>();
        c.prepare(scene, owner);
        // Messages from the preparation are dropped, so the single one expected below can only
        // come from the refused start.
        captured.messages.clear();
        bool alive = false;
        RoutineHandle handle = owner.StartRoutine(Forever(alive));
        // A refused start looks to the caller like a routine that finished at once, since both
        // give a null handle. The message is what tells them apart.
        EXPECT_TRUE(handle.IsNull());
        EXPECT_FALSE(alive);
        EXPECT_EQ(captured.messages.size(), 1u);
        EXPECT_EQ(routines.Count(), 0u);
        DestroyAll();
    }
}

// A component that starts a routine from its last calls must not leave it running after it is
// gone: the routine would resume on freed memory.
TEST_F(RoutineTest, RoutineStartedFromDestroyHooksDoesNotOutliveItsComponent) {
    struct Case {
        const char* hook;
        // A pointer to member picks the hook to fill, so the same test body serves both hooks.
        Recorder::Hook Recorder::*field;
    };
    for (Case c : {Case{"disable", &Recorder::onDisable}, Case{"destroy", &Recorder::onDestroy}}) {
        SCOPED_TRACE(c.hook);
        Recorder& dying = MakeRecorded("Dying");
        bool alive = false;
        // The flag is captured by reference and handed on to the routine, so a routine that
        // outlived this loop pass would hold a dangling reference.
        dying.*c.field = [&alive](Recorder& self) { self.StartRoutine(Forever(alive)); };
        scene.Destroy(dying.object());
        Frames();
        EXPECT_EQ(routines.Count(), 0u);
        EXPECT_FALSE(alive);
        // If a routine had survived its component, these frames would resume it.
        Frames(2);
    }
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFrameTheConditionHolds) {
    bool ready = false;
    uint64_t resumed = 0;
    host.StartRoutine(NoteResumeFrame(clock, resumed, WaitUntil([&ready] { return ready; })));
    Frames(3);
    EXPECT_EQ(resumed, 0u);

    // Set during the fourth frame's updates: the check comes after them, in the same frame.
    Recorder& setter = MakeRecorded("Setter");
    setter.onUpdate = [&ready](Recorder&) { ready = true; };
    Frames();
    // The routine pass checks the condition after the updates, so a flag set in frame 4 releases
    // the waiter in frame 4 and not in frame 5.
    EXPECT_EQ(resumed, 4u);
}

TEST_F(RoutineTest, WaitForResumesOnceTheOtherRoutineHasEnded) {
    RoutineHandle worker = host.StartRoutine(Steps(out, "work", 3));
    uint64_t resumed = 0;
    RoutineHandle waiter = host.StartRoutine(NoteResumeFrame(clock, resumed, WaitFor(worker)));
    Frames(2);
    EXPECT_TRUE(routines.IsRunning(waiter));
    Frames();
    EXPECT_EQ(out.back(), "work end");
    // The worker writes work0 at its start and ends in the third frame. The waiter resumes in that
    // same frame, without a frame of delay.
    EXPECT_EQ(resumed, 3u);

    // Waiting for a routine that is already over takes one frame.
    host.StartRoutine(NoteResumeFrame(clock, resumed, WaitFor(worker)));
    Frames();
    // A handle to a finished routine does not block, but the wait still suspends once, so the
    // resumption comes in frame 4.
    EXPECT_EQ(resumed, 4u);
}

TEST_F(RoutineTest, SchedulerWithoutAComponentStopsOnRequest) {
    Routines standalone(clock);
    bool alive = false;
    // Started on the scheduler directly, this routine has no component behind it, so nothing in
    // the scene ends it and its handle is the means to stop it.
    RoutineHandle handle = standalone.Start(Forever(alive));
    EXPECT_TRUE(standalone.IsRunning(handle));
    standalone.StopAllOwnedBy({});  // no owner: nothing to match
    EXPECT_TRUE(alive);
    standalone.Stop(handle);
    EXPECT_FALSE(alive);
}

TEST_F(RoutineTest, SchedulerFreesItsRoutinesWhenItGoes) {
    bool alive = false;
    {
        Routines standalone(clock);
        standalone.Start(Forever(alive));
        EXPECT_TRUE(alive);
    }
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace engine::test
