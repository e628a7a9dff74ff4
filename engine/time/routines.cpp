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

// The waits that only a look every frame can tell are over.
bool WaitsOnFrames(Wait::Kind kind) {
    return kind == Wait::Kind::NextFrame || kind == Wait::Kind::Until ||
           kind == Wait::Kind::Routine;
}
bool IsTimer(Wait::Kind kind) {
    return kind == Wait::Kind::ScaledSeconds || kind == Wait::Kind::RealSeconds;
}
// Orders the timer queues as min-heaps by due time.
bool DueLater(const auto& a, const auto& b) {
    return a.dueAt > b.dueAt;
}
bool StartedEarlier(const auto& a, const auto& b) {
    return a.startOrder < b.startOrder;
}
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
    entry.startOrder = started_++;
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
    if (Entry* waiting = table_.Find(handle)) ListWaiter(handle, *waiting);
}

void Routines::ListWaiter(RoutineHandle handle, Entry& entry) {
    const Wait::Kind kind = entry.wait.kind;
    if (WaitsOnFrames(kind) && !entry.onFrameList) {
        entry.onFrameList = true;
        if (!frameWaiters_.empty() && frameWaiters_.back().startOrder > entry.startOrder)
            frameWaitersUnordered_ = true;
        frameWaiters_.push_back({entry.startOrder, handle});
    } else if (kind == Wait::Kind::PhysicsStep && !entry.onPhysicsList) {
        entry.onPhysicsList = true;
        if (!stepWaiters_.empty() && stepWaiters_.back().startOrder > entry.startOrder)
            stepWaitersUnordered_ = true;
        stepWaiters_.push_back({entry.startOrder, handle});
    } else if (IsTimer(kind)) {
        std::vector<Timer>& queue = kind == Wait::Kind::ScaledSeconds ? scaledTimers_ : realTimers_;
        // Records of stopped routines would pile up until their time came: drop them now and
        // then.
        if (queue.size() >= 2 * table_.LiveCount() + 16) {
            std::erase_if(queue, [&](const Timer& timer) { return !IsCurrent(timer, kind); });
            std::make_heap(queue.begin(), queue.end(), DueLater<Timer, Timer>);
        }
        queue.push_back({entry.dueAt, entry.startOrder, handle, ++entry.suspension});
        std::push_heap(queue.begin(), queue.end(), DueLater<Timer, Timer>);
    }
}

bool Routines::IsCurrent(const Timer& timer, Wait::Kind kind) const {
    const Entry* entry = table_.Find(timer.handle);
    return entry && entry->wait.kind == kind && entry->suspension == timer.suspension;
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
    // The candidates are gathered at the pass's start: routines started during the pass first
    // run in the next one, and each candidate is asked whether it is due when its turn comes,
    // as routines resumed before it may have changed that.
    ++passDepth_;
    const size_t first = candidates_.size();
    const size_t firstTimer = timersDue_.size();
    GatherCandidates(pass);
    const size_t last = candidates_.size();
    for (size_t i = first; i < last; ++i) {
        const RoutineHandle handle = candidates_[i].handle;
        const Entry* entry = table_.Find(handle);
        if (entry && IsDue(*entry, pass)) Resume(handle);
    }
    candidates_.resize(first);
    // A delay over by now but asked for this very frame waits for the next pass.
    for (size_t i = firstTimer; i < timersDue_.size(); ++i) {
        const Timer& timer = timersDue_[i];
        const Entry* entry = table_.Find(timer.handle);
        if (!entry || !IsTimer(entry->wait.kind) || entry->suspension != timer.suspension) continue;
        std::vector<Timer>& queue =
            entry->wait.kind == Wait::Kind::ScaledSeconds ? scaledTimers_ : realTimers_;
        queue.push_back(timer);
        std::push_heap(queue.begin(), queue.end(), DueLater<Timer, Timer>);
    }
    timersDue_.resize(firstTimer);
    --passDepth_;
    CompactOrder();
}

void Routines::GatherCandidates(Pass pass) {
    if (pass == Pass::Physics) {
        GatherListed(stepWaiters_, stepWaitersUnordered_, pass);
        return;
    }
    const size_t first = candidates_.size();
    GatherListed(frameWaiters_, frameWaitersUnordered_, pass);
    const size_t firstTimer = timersDue_.size();
    TakeDueTimers(scaledTimers_, Wait::Kind::ScaledSeconds, clock_.time());
    TakeDueTimers(realTimers_, Wait::Kind::RealSeconds, clock_.realtime());
    if (timersDue_.size() == firstTimer) return;
    // Merged into the listed ones from the back, both being in start order.
    std::sort(timersDue_.begin() + firstTimer, timersDue_.end(), StartedEarlier<Timer, Timer>);
    ptrdiff_t listed = static_cast<ptrdiff_t>(candidates_.size()) - 1;
    ptrdiff_t timer = static_cast<ptrdiff_t>(timersDue_.size()) - 1;
    candidates_.resize(candidates_.size() + (timersDue_.size() - firstTimer));
    for (ptrdiff_t at = static_cast<ptrdiff_t>(candidates_.size()) - 1;
         timer >= static_cast<ptrdiff_t>(firstTimer); --at) {
        if (listed >= static_cast<ptrdiff_t>(first) &&
            candidates_[listed].startOrder > timersDue_[timer].startOrder) {
            candidates_[at] = candidates_[listed--];
        } else {
            candidates_[at] = {timersDue_[timer].startOrder, timersDue_[timer].handle};
            --timer;
        }
    }
}

void Routines::GatherListed(std::vector<Candidate>& list, bool& unordered, Pass pass) {
    if (unordered) {
        std::sort(list.begin(), list.end(), StartedEarlier<Candidate, Candidate>);
        unordered = false;
    }
    size_t kept = 0;
    for (const Candidate candidate : list) {
        Entry* entry = table_.Find(candidate.handle);
        if (!entry) continue;
        const bool belongs = pass == Pass::Frame ? WaitsOnFrames(entry->wait.kind)
                                                 : entry->wait.kind == Wait::Kind::PhysicsStep;
        bool& listed = pass == Pass::Frame ? entry->onFrameList : entry->onPhysicsList;
        if (!belongs) {
            listed = false;
            continue;
        }
        list[kept++] = candidate;
        candidates_.push_back(candidate);
    }
    list.resize(kept);
}

void Routines::TakeDueTimers(std::vector<Timer>& queue, Wait::Kind kind, double now) {
    while (!queue.empty() && now + kDueTolerance >= queue.front().dueAt) {
        std::pop_heap(queue.begin(), queue.end(), DueLater<Timer, Timer>);
        const Timer timer = queue.back();
        queue.pop_back();
        if (IsCurrent(timer, kind)) timersDue_.push_back(timer);
    }
}

void Routines::ResumePhysicsWaiters() {
    ResumeDue(Pass::Physics);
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
