// The engine alive now, for the game's static entry points that are called with nothing to
// hold: single instances (T::Instance()), preferences, the delayed-action runner and the
// static loaders. Null when no engine is alive. Code that has a component, a scene or the
// engine services reaches its own engine through those instead: with two engines in one
// process this gives only the newest.
#pragma once

#include "engine/app/engine.h"

namespace game {

inline engine::Engine* RunningEngine() {
    return engine::Engine::Current();
}

}  // namespace game
