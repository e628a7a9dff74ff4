// Pitches for an effect heard many times in a row (props popping onto the ball, walls
// crashing), so the repeats do not sound like one sample: the first play of a row is at pitch 1,
// and each play within kRowSeconds of the one before is at one of 0.95, 0.96 ... 1.05, never the
// one just used. The choice comes from a seeded generator, so the same plays at the same times
// always get the same pitches.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/random.h"

namespace game {

class PitchVariation {
public:
    static constexpr double kRowSeconds = 1.0;  // a longer gap starts a new row at pitch 1
    static constexpr int kSteps = 5;            // steps either side of pitch 1
    static constexpr float kStep = 0.01f;       // so at most 5 % off

    explicit PitchVariation(uint64_t seed) : random_(seed) {}

    // The pitch for a play at `now` (seconds of real time).
    float Next(double now);

private:
    engine::Random random_;
    std::optional<double> lastPlay_;
    int lastStep_ = 0;  // -kSteps..kSteps, of the last play
};

}  // namespace game
