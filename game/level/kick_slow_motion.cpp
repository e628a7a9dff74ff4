#include "game/level/kick_slow_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"

namespace game {

void KickSlowMotion::Begin(engine::Object& holder) {
    KickSlowMotion* slow = holder.GetComponent<KickSlowMotion>();
    if (!slow) slow = &holder.AddComponent<KickSlowMotion>();
    slow->Start();
}

namespace {

constexpr float kStep = 64.0f;  // shares are multiples of 1/64

float Quantized(float share) {
    return std::round(share * kStep) / kStep;
}

}  // namespace

float KickSlowMotion::CurveAt(float realSeconds, float low) {
    if (realSeconds < kHoldSeconds) return Quantized(low);
    const float t = std::min((realSeconds - kHoldSeconds) / kEaseSeconds, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    return Quantized(low + (1.0f - low) * eased);
}

float KickSlowMotion::CatchUpShare(float lagFrames) {
    // The frame rounds the lag to the nearest whole frame: a lag just over a whole number is
    // made up by a faster frame, one just under by a slower one.
    const float over = lagFrames - std::floor(lagFrames);
    return over < 0.5f ? 1.0f + over : over;
}

void KickSlowMotion::Start() {
    engine::Clock& clock = engine().clock();
    // A kick during a slow motion still its own starts the curve again, from the scale that
    // was there before it; a clock stopped by someone else is never started here.
    if (running_ && clock.timeScale() != set_) Stop(false);
    if (!running_) {
        base_ = clock.timeScale();
        if (base_ <= 0.0f) return;
        frames_ = 0.0f;
        shares_ = 0.0f;
    }
    running_ = true;
    catchingUp_ = false;
    realStart_ = clock.realtime();
    Set(CurveAt(0.0f, lowScale));
}

void KickSlowMotion::OnUpdate() {
    if (!running_) return;
    engine::Clock& clock = engine().clock();
    // Someone else set the scale (the pause dialog, the app hidden or shown): theirs stands.
    if (clock.timeScale() != set_) return Stop(false);
    if (catchingUp_) return Stop(true);
    const float share = CurveAt(static_cast<float>(clock.realtime() - realStart_), lowScale);
    if (share < 1.0f) return Set(share);
    catchingUp_ = true;
    Set(CatchUpShare(lagFrames()));
}

void KickSlowMotion::OnDisable() {
    if (running_) Stop(engine().clock().timeScale() == set_);
}

void KickSlowMotion::Set(float share) {
    // Each scale set here is the next frame's.
    frames_ += 1.0f;
    shares_ += share;
    set_ = base_ * share;
    engine().clock().SetTimeScale(set_);
}

void KickSlowMotion::Stop(bool restore) {
    running_ = false;
    catchingUp_ = false;
    if (restore) engine().clock().SetTimeScale(base_);
}

}  // namespace game
