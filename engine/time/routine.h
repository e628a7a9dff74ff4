// Timed routines: C++20 coroutines that the frame loop resumes.
//
//   Routine Blink(Object& o) {
//       co_await WaitSeconds(0.5f);      // scaled game time (0 = next frame)
//       co_await WaitRealSeconds(1.0f);  // real time, also while the game is paused
//       co_await NextFrame();
//       co_await NextPhysicsStep();
//       co_await WaitUntil([&] { return request.done(); });
//       co_await OtherRoutine();         // starts it at once and waits for its end
//   }
//
// A routine is started on a component (Component::StartRoutine) and ends with it.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace engine {

class Routines;
struct RoutineTag;
using RoutineHandle = GenerationalId<RoutineTag>;

// What a suspended routine waits for.
struct Wait {
    enum class Kind { NextFrame, ScaledSeconds, RealSeconds, PhysicsStep, Until, Routine };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> until;
    RoutineHandle routine;
};

class Routine {
public:
    struct promise_type {
        Routines* scheduler = nullptr;
        RoutineHandle self;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine starts it on the awaiting routine's component and waits for its end.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

struct Routine::NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::NestedAwaiter Routine::operator co_await() && {
    return NestedAwaiter{std::move(*this)};
}

// The awaiter behind every timed suspension.
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};

inline WaitAwaiter MakeWait(Wait::Kind kind, double seconds = 0.0) {
    Wait wait;
    wait.kind = kind;
    wait.seconds = seconds;
    return {std::move(wait)};
}
inline WaitAwaiter NextFrame() {
    return MakeWait(Wait::Kind::NextFrame);
}
inline WaitAwaiter WaitSeconds(double seconds) {
    return MakeWait(Wait::Kind::ScaledSeconds, seconds);
}
inline WaitAwaiter WaitRealSeconds(double seconds) {
    return MakeWait(Wait::Kind::RealSeconds, seconds);
}
inline WaitAwaiter NextPhysicsStep() {
    return MakeWait(Wait::Kind::PhysicsStep);
}
// Checked once a frame; resumes on the first frame the condition holds.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    WaitAwaiter awaiter = MakeWait(Wait::Kind::Until);
    awaiter.wait.until = std::move(condition);
    return awaiter;
}
// Waits for an already started routine to end.
inline WaitAwaiter WaitFor(RoutineHandle routine) {
    WaitAwaiter awaiter = MakeWait(Wait::Kind::Routine);
    awaiter.wait.routine = routine;
    return awaiter;
}

}  // namespace engine
