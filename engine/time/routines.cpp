#include "engine/time/routines.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {
// Clocks add up frame times, and delays are often given in single precision (0.4f is 6e-9 over
// 0.4); a delay that ends exactly on a frame must not slip a frame on either rounding, which at
// 10 frames a second would cost a tenth of a second a wait. A microsecond is far below any
// frame's length.
constexpr double kDueTolerance = 1e-6;
}  // namespace

Routines::~Routines() {
    // Newest first: a nested routine is always newer than its parent and may use its locals.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (Entry* entry = table_.Find(*it)) entry->coroutine.destroy();
    }
}

RoutineHandle Routines::Start(Routine routine, ComponentId owner) {
    if (!routine.valid()) return {};
    Routine::Handle coroutine = routine.Release();
    Entry entry;
    entry.coroutine = coroutine;
    entry.owner = owner;
    entry.startRank = nextRank_++;
    RoutineHandle handle = table_.Insert(std::move(entry));
    coroutine.promise().scheduler = this;
    coroutine.promise().self = handle;
    order_.push_back(handle);
    Resume(handle);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

bool Routines::StartNested(RoutineHandle parent, Routine child) {
    const Entry* parentEntry = table_.Find(parent);
    RoutineHandle started =
        Start(std::move(child), parentEntry ? parentEntry->owner : ComponentId{});
    if (!IsRunning(started)) return false;
    table_.Find(started)->waiter = parent;
    Suspend(parent, WaitFor(started).wait);
    return true;
}

void Routines::Stop(RoutineHandle handle) {
    Entry* entry = table_.Find(handle);
    if (!entry) return;
    if (entry->running) {
        entry->stopRequested = true;
        return;
    }
    Finish(handle, /*wakeWaiter=*/false);
}

void Routines::StopAllOwnedBy(ComponentId owner) {
    if (owner.IsNull()) return;
    // By index up to today's end: routines started while these stop are not among them, and
    // the order only shrinks between passes.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry* entry = table_.Find(order_[i]);
        if (entry && entry->owner == owner) Stop(order_[i]);
    }
}

bool Routines::IsRunning(RoutineHandle handle) const {
    return table_.Find(handle) != nullptr;
}

ComponentId Routines::OwnerOf(RoutineHandle handle) const {
    const Entry* entry = table_.Find(handle);
    return entry ? entry->owner : ComponentId{};
}

void Routines::Suspend(RoutineHandle handle, Wait wait) {
    Entry* entry = table_.Find(handle);
    if (!entry) return;
    entry->sinceFrame = clock_.frameCount();
    entry->sinceStep = clock_.physicsStepCount();
    if (!(wait.seconds >= 0.0)) {
        LogWarning(
            "a routine asked to wait an unusable number of seconds; it waits for the next frame");
        wait.seconds = 0.0;
    }
    if (wait.kind == Wait::Kind::ScaledSeconds) entry->dueAt = clock_.time() + wait.seconds;
    if (wait.kind == Wait::Kind::RealSeconds) entry->dueAt = clock_.realtime() + wait.seconds;
    entry->wait = std::move(wait);
    if (entry->wait.kind == Wait::Kind::PhysicsStep)
        stepWaiters_.emplace_back(entry->startRank, handle);
}

void Routines::Resume(RoutineHandle handle) {
    Entry* entry = table_.Find(handle);
    if (!entry) return;
    Routine::Handle coroutine = entry->coroutine;
    entry->running = true;
    entry->wait = Wait{};
    coroutine.resume();
    // The table may have grown while the routine ran: look the entry up again.
    entry = table_.Find(handle);
    entry->running = false;
    if (coroutine.done()) {
        Finish(handle, /*wakeWaiter=*/true);
    } else if (entry->stopRequested) {
        Finish(handle, /*wakeWaiter=*/false);
    }
}

void Routines::Finish(RoutineHandle handle, bool wakeWaiter) {
    Entry* entry = table_.Find(handle);
    if (!entry) return;
    // The nested routine this one waits in works for it and may use its locals, so it ends
    // first. If it is running right now, both end when it reaches its next suspension.
    if (Entry* child = NestedChild(handle)) {
        if (child->running) {
            child->stopRequested = true;
            entry->stopRequested = true;
            return;
        }
        Finish(entry->wait.routine, /*wakeWaiter=*/false);
        entry = table_.Find(handle);
        if (!entry) return;  // the child's end already took this one along
    }
    Routine::Handle coroutine = entry->coroutine;
    RoutineHandle waiter = entry->waiter;
    table_.Erase(handle);
    coroutine.destroy();
    // A parent waiting on a routine that ended normally goes on at once; one whose child was
    // stopped goes on at the next frame pass (see IsDue), so a stop never runs code re-entrantly.
    // A parent stopped while this child ran ends now.
    Entry* parent = table_.Find(waiter);
    if (!parent || parent->running) return;
    if (parent->stopRequested) {
        Finish(waiter, /*wakeWaiter=*/false);
    } else if (wakeWaiter) {
        Resume(waiter);
    }
}

Routines::Entry* Routines::NestedChild(RoutineHandle handle) {
    Entry* entry = table_.Find(handle);
    if (!entry || entry->wait.kind != Wait::Kind::Routine) return nullptr;
    Entry* child = table_.Find(entry->wait.routine);
    return child && child->waiter == handle ? child : nullptr;
}

bool Routines::IsDue(const Entry& entry, Pass pass) const {
    if (entry.running) return false;
    const Wait& wait = entry.wait;
    if (pass == Pass::Physics) {
        return wait.kind == Wait::Kind::PhysicsStep && entry.sinceStep < clock_.physicsStepCount();
    }
    if (entry.sinceFrame >= clock_.frameCount()) return false;
    switch (wait.kind) {
        case Wait::Kind::NextFrame:
            return true;
        case Wait::Kind::ScaledSeconds:
            return clock_.time() + kDueTolerance >= entry.dueAt;
        case Wait::Kind::RealSeconds:
            return clock_.realtime() + kDueTolerance >= entry.dueAt;
        case Wait::Kind::Until:
            return !wait.until || wait.until();
        case Wait::Kind::Routine:
            return !IsRunning(wait.routine);
        case Wait::Kind::PhysicsStep:
            return false;
    }
    return false;
}

void Routines::ResumeDue(Pass pass) {
    // By index up to the pass's start: routines started during the pass are appended and first
    // run in the next one, and nothing is taken out of the order until the pass is over.
    ++passDepth_;
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        const RoutineHandle handle = order_[i];
        const Entry* entry = table_.Find(handle);
        if (entry && IsDue(*entry, pass)) Resume(handle);
    }
    --passDepth_;
    CompactOrder();
}

void Routines::ResumePhysicsWaiters() {
    ResumeStepWaiters();
}

void Routines::ResumeStepWaiters() {
    // The same routines, in the same order, as a walk over every routine would resume: only one
    // waiting for a physics step can be due, and one that suspends during the pass waits from
    // this step on, so it is not due before the next one.
    if (stepWaiters_.empty()) return;
    ++passDepth_;
    std::vector<std::pair<uint64_t, RoutineHandle>> waiting;
    waiting.swap(stepWaiters_);
    std::sort(waiting.begin(), waiting.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, handle] : waiting) {
        const Entry* entry = table_.Find(handle);
        if (!entry || entry->wait.kind != Wait::Kind::PhysicsStep) continue;
        if (IsDue(*entry, Pass::Physics)) {
            Resume(handle);
        } else if (!entry->running) {
            stepWaiters_.emplace_back(rank, handle);  // still waiting: keep it listed
        }
    }
    --passDepth_;
    // A routine that suspended twice (once while kept above) is listed once.
    std::sort(stepWaiters_.begin(), stepWaiters_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    stepWaiters_.erase(std::unique(stepWaiters_.begin(), stepWaiters_.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       stepWaiters_.end());
    CompactOrder();
}
void Routines::ResumeFrameWaiters() {
    ResumeDue(Pass::Frame);
}

void Routines::CompactOrder() {
    if (passDepth_ > 0) return;  // an outer pass is still walking the order by index
    if (order_.size() < 2 * table_.LiveCount() + 16) return;
    std::erase_if(order_, [this](RoutineHandle h) { return !IsRunning(h); });
}

// --- Routine and awaiters ---

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    LogError("a timed routine ended with an exception");
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) {
    Routines* scheduler = parent.promise().scheduler;
    if (!scheduler) return false;
    return scheduler->StartNested(parent.promise().self, std::move(child));
}

void WaitAwaiter::await_suspend(Routine::Handle routine) {
    if (Routines* scheduler = routine.promise().scheduler) {
        scheduler->Suspend(routine.promise().self, std::move(wait));
    }
}

}  // namespace engine
