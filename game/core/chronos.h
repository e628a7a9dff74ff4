// Runs an action once after a delay in scaled or real seconds, on a hidden object of its own
// ("[UTILITY]Chronos", made on first use), so callers need no component of their own.
#pragma once

#include <functional>

#include "engine/scene/refs.h"
#include "game/core/per_engine.h"

namespace game {

class Chronos : public engine::Component {
public:
    ENGINE_COMPONENT(Chronos, engine::Component)
    static constexpr const char* kObjectName = "[UTILITY]Chronos";

    static void WaitOnSecond(std::function<void()> act, float delay);
    static void WaitOnRealtimeSecond(std::function<void()> act, float delay);

    // The live runner, or none.
    static Chronos* instance();
    // Whether a delayed action has completed yet.
    static bool chronosInit();

protected:
    void OnCreate() override;

private:
    struct State {
        engine::Ref<Chronos> instance;
        bool chronosInit = false;
    };
    static State& state();
    static void CheckInit();
    static void IsInitDone();
    engine::Routine WaitSecondsRoutine(std::function<void()> act, float delay);
    engine::Routine WaitRealSecondsRoutine(std::function<void()> act, float delay);
};

}  // namespace game
