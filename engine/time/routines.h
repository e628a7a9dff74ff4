// The scheduler of timed routines: starts them, keeps what each waits for, and resumes them at
// the frame's two resume points (after each physics step, and after the every-frame calls).
// Routines resume in the order they were started; one started during a pass first runs in the
// next pass, so nothing waits "zero frames". A pass looks only at the routines that may be due:
// those waiting for a frame, a condition or another routine (checked every frame), those whose
// time has come in a queue ordered by due time, and the physics step's waiters.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/ids.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"

namespace engine {

class Routines {
public:
    explicit Routines(const Clock& clock) : clock_(clock) {}
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Runs the routine at once up to its first suspension. The owner (may be null) is the
    // component the routine lives on. Returns a null handle when the routine already ended.
    RoutineHandle Start(Routine routine, ComponentId owner = {});
    // Ends the routine at its current suspension (a running routine ends at its next one).
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(ComponentId owner);
    bool IsRunning(RoutineHandle handle) const;
    ComponentId OwnerOf(RoutineHandle handle) const;
    size_t Count() const { return table_.LiveCount(); }

    // Resumes the routines waiting for a physics step that has happened since they suspended.
    void ResumePhysicsWaiters();
    // Resumes the routines whose frame, delay or condition is due this frame.
    void ResumeFrameWaiters();

    // Called by the awaiters.
    void Suspend(RoutineHandle handle, Wait wait);
    // Starts a nested routine for a parent; true when the parent must wait for it.
    bool StartNested(RoutineHandle parent, Routine child);

private:
    struct Entry {
        Routine::Handle coroutine;
        ComponentId owner;
        Wait wait;
        uint64_t sinceFrame = 0;
        uint64_t sinceStep = 0;
        double dueAt = 0.0;
        uint64_t startOrder = 0;  // passes resume routines by this
        uint32_t suspension = 0;  // counts resumptions, so a stale timer entry is told apart
        RoutineHandle waiter;     // a parent waiting for this routine to end
        bool running = false;
        bool stopRequested = false;
        bool onFrameList = false;    // has a record on frameWaiters_
        bool onPhysicsList = false;  // has a record on stepWaiters_
    };
    enum class Pass { Physics, Frame };
    // A routine that a pass may have to resume, by start order.
    struct Candidate {
        uint64_t startOrder;
        RoutineHandle handle;
    };
    // A routine waiting out a delay, in a queue ordered by due time.
    struct Timer {
        double dueAt;
        uint64_t startOrder;
        RoutineHandle handle;
        uint32_t suspension;
    };

    void Resume(RoutineHandle handle);
    void Finish(RoutineHandle handle, bool wakeWaiter);
    // The routine started by `co_await` that this one waits in, if any.
    Entry* NestedChild(RoutineHandle handle);
    bool IsDue(const Entry& entry, Pass pass) const;
    void ResumeDue(Pass pass);
    void CompactOrder();
    // Puts a routine that has just suspended where the passes will look for it.
    void ListWaiter(RoutineHandle handle, Entry& entry);
    // Appends the pass's candidates to candidates_, in start order.
    void GatherCandidates(Pass pass);
    // Drops the records of routines that ended or wait for something else now, and appends the
    // rest to candidates_, in start order.
    void GatherListed(std::vector<Candidate>& list, bool& unordered, Pass pass);
    // Moves the timers due by now from the queue to timersDue_.
    void TakeDueTimers(std::vector<Timer>& queue, Wait::Kind kind, double now);
    bool IsCurrent(const Timer& timer, Wait::Kind kind) const;

    const Clock& clock_;
    SlotTable<RoutineTag, Entry> table_;
    std::vector<RoutineHandle> order_;  // start order; stale handles are skipped and compacted
    int passDepth_ = 0;                 // resume passes under way (a routine may run one)
    uint64_t started_ = 0;              // routines started so far
    // Waiting for the next frame, a condition or another routine; physics step waiters. Each
    // routine has at most one record on each; stale records go when a pass gathers the list.
    std::vector<Candidate> frameWaiters_;
    std::vector<Candidate> stepWaiters_;
    bool frameWaitersUnordered_ = false;
    bool stepWaitersUnordered_ = false;
    // Delays in scaled and in real time: min-heaps by due time, stale records skipped.
    std::vector<Timer> scaledTimers_;
    std::vector<Timer> realTimers_;
    // Working lists of the passes, kept so a pass allocates nothing once warm. Nested passes
    // each use their own stretch at the end.
    std::vector<Candidate> candidates_;
    std::vector<Timer> timersDue_;
};

}  // namespace engine
