#include "game/level/pitch_variation.h"

namespace game {

float PitchVariation::Next(double now) {
    const bool inRow = lastPlay_ && now - *lastPlay_ <= kRowSeconds;
    lastPlay_ = now;
    if (!inRow) {
        lastStep_ = 0;
        return 1.0f;
    }
    // One of the other 2 x kSteps steps, each as likely: draw among them and skip the last one.
    int step = random_.Range(-kSteps, kSteps);
    if (step >= lastStep_) ++step;
    lastStep_ = step;
    return 1.0f + kStep * static_cast<float>(step);
}

}  // namespace game
