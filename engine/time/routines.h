// The scheduler of timed routines: starts them, keeps what each waits for, and resumes them at
// the frame's two resume points (after each physics step, and after the every-frame calls).
// Routines resume in the order they were started; one started during a pass first runs in the
// next pass, so nothing waits "zero frames".
#pragma once

#include <cstdint>
#include <utility>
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
        RoutineHandle waiter;    // a parent waiting for this routine to end
        uint64_t startRank = 0;  // grows with every start: the resume order
        bool running = false;
        bool stopRequested = false;
    };
    enum class Pass { Physics, Frame };

    void Resume(RoutineHandle handle);
    void Finish(RoutineHandle handle, bool wakeWaiter);
    // The routine started by `co_await` that this one waits in, if any.
    Entry* NestedChild(RoutineHandle handle);
    bool IsDue(const Entry& entry, Pass pass) const;
    void ResumeDue(Pass pass);
    void CompactOrder();
    // The physics pass: only the routines on the waiting list, in start order.
    void ResumeStepWaiters();

    const Clock& clock_;
    SlotTable<RoutineTag, Entry> table_;
    std::vector<RoutineHandle> order_;  // start order; stale handles are skipped and compacted
    int passDepth_ = 0;                 // resume passes under way (a routine may run one)
    uint64_t nextRank_ = 0;
    // Routines that suspended to wait for a physics step, with their start ranks. A routine that
    // ended or went on waiting for something else since stays until the next physics pass.
    std::vector<std::pair<uint64_t, RoutineHandle>> stepWaiters_;
};

}  // namespace engine
