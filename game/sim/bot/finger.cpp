#include "game/sim/bot/finger.h"

#include "engine/platform/input.h"

namespace game::bot {

namespace {
constexpr float kEdge = 0.06f;  // fraction of the width the finger keeps from either side
}

void Finger::Slide(float pixels) {
    if (!down_) {
        // A fresh press only takes hold this frame; it moves from the next.
        x_ = width_ * 0.5f;
        input_->TouchBegan(0, x_, y_);
        down_ = true;
        return;
    }
    const float next = x_ + pixels;
    if (next < width_ * kEdge || next > width_ * (1.0f - kEdge)) {
        Lift();
        return;
    }
    if (pixels == 0.0f) return;
    x_ = next;
    input_->TouchMoved(0, x_, y_);
}

void Finger::Lift() {
    if (!down_) return;
    input_->TouchEnded(0, x_, y_);
    down_ = false;
}

}  // namespace game::bot
