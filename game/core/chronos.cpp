/*
 * Hands delayed actions to a single runner component that is made on demand. Each public call goes
 * through CheckInit, which creates the hidden object if no runner is registered, and then starts a
 * routine on the runner that OnCreate recorded. The runner and the flag live in a PerEngine state,
 * so a new engine begins with neither.
 */
#include "game/core/chronos.h"

#include "game/core/brix.h"
#include "game/core/running_engine.h"

namespace game {

Chronos::State& Chronos::state() {
    static PerEngine<State> state;
    return state.get();
}

Chronos* Chronos::instance() {
    return state().instance.get();
}
bool Chronos::chronosInit() {
    return state().chronosInit;
}

void Chronos::OnCreate() {
    Chronos* existing = instance();
    // A second runner removes its own object, and the state goes on naming the first.
    if (existing && existing != this) {
        scene().Destroy(object());
        return;
    }
    state().instance = this;
}

void Chronos::CheckInit() {
    if (instance()) return;
    Brix::Log("Chronos usage detected!!");
    Brix::Log("Chronos Init...");
    engine::Object& holder = RunningEngine()->scene().CreateObject(kObjectName);
    holder.SetHidden(true);
    holder.AddComponent<Chronos>();
}

void Chronos::IsInitDone() {
    if (state().chronosInit) return;
    Brix::Log("Chronos Init Done!");
    state().chronosInit = true;
}

void Chronos::WaitOnSecond(std::function<void()> act, float delay) {
    CheckInit();
    if (Chronos* runner = instance())
        runner->StartRoutine(runner->WaitSecondsRoutine(std::move(act), delay));
}

void Chronos::WaitOnRealtimeSecond(std::function<void()> act, float delay) {
    CheckInit();
    if (Chronos* runner = instance())
        runner->StartRoutine(runner->WaitRealSecondsRoutine(std::move(act), delay));
}

engine::Routine Chronos::WaitSecondsRoutine(std::function<void()> act, float delay) {
    co_await engine::WaitSeconds(delay);
    // The flag is set before the action runs, so the action already sees chronosInit() as true.
    IsInitDone();
    if (act) act();
}

engine::Routine Chronos::WaitRealSecondsRoutine(std::function<void()> act, float delay) {
    // Real time runs on at time scale 0, so this delay also ends while the game is paused.
    co_await engine::WaitRealSeconds(delay);
    IsInitDone();
    if (act) act();
}

}  // namespace game
