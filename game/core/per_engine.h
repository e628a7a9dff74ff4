// A static value that starts afresh with every engine, so game statics (single instances,
// the delayed-action runner) never leak from one engine run into the next.
#pragma once

#include <cstdint>

#include "game/core/running_engine.h"

namespace game {

template <class T>
class PerEngine {
public:
    T& get() {
        engine::Engine* current = RunningEngine();
        const uint64_t generation = current ? current->generation() : 0;
        if (generation != generation_) {
            value_ = T{};
            generation_ = generation;
        }
        return value_;
    }

private:
    T value_{};
    uint64_t generation_ = 0;
};

}  // namespace game
