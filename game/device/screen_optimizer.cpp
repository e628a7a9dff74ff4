/*
 * Turns frame times into a single resolution change. Each update first refreshes the recorded size
 * if the screen turned, then updates the smoothed rate, then lets an armed check use both, so the
 * order of these steps matters. The measured change and the fixed steps all scale the recorded
 * size, so requests replace one another and never compound.
 */
#include "game/device/screen_optimizer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/number_text.h"

namespace game {

float ScreenOptimizer::LowestScale(float devicePixelRatio) {
    const float ratio =
        std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    // A ratio of 1 gives 0.75, 2 gives 0.5, and 3 gives 0.4 because a third lies under the
    // minimum.
    return std::clamp(1.0f / ratio, kMinScale, kMinScaleCoarseScreen);
}

float ScreenOptimizer::ScaleForRate(float rate, float devicePixelRatio) {
    // The floor is applied last and wins: a rate of 20.3 becomes 21 / 30 = 0.7, which stands at
    // ratio 2 but rises to 0.75 at ratio 1.
    return std::max(std::min(std::ceil(rate) / kTargetFps, 1.0f), LowestScale(devicePixelRatio));
}

int ScreenOptimizer::CeilToInt(float value) {
    const float up = std::ceil(value);
    // NaN fails both comparisons below, so it must be caught before the cast, which is undefined
    // for it.
    if (std::isnan(up)) return 0;
    if (up >= 2147483648.0f) return INT_MAX;
    if (up <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(up);
}

void ScreenOptimizer::Show(const engine::Ref<engine::Label>& label, std::string text) {
    if (engine::Label* shown = label.get()) shown->text = std::move(text);
}

void ScreenOptimizer::OnStart() {
    RecordScreen();
}

void ScreenOptimizer::RecordScreen() {
    const engine::Platform& platform = engine().platform();
    scrWidth = platform.ScreenWidth();
    scrHeight = platform.ScreenHeight();
    Show(reso, "Resolution\n" + std::to_string(scrWidth) + "x" + std::to_string(scrHeight));
}

void ScreenOptimizer::FollowTurn() {
    const engine::Platform& platform = engine().platform();
    const bool sidewaysNow = platform.ScreenWidth() > platform.ScreenHeight();
    // Only a turn: a requested size may shrink the screen itself on some platforms, and the
    // steps stay relative to the full one.
    if (sidewaysNow != (scrWidth > scrHeight)) RecordScreen();
}

void ScreenOptimizer::OnUpdate() {
    FollowTurn();
    // Each frame is measured once, armed or not: the three seconds are three seconds of play.
    Measure();
    if (checkFPS) Check();
}

void ScreenOptimizer::Measure() {
    const float step = engine().clock().deltaTime();
    t += step;
    // The average starts from 0, so early rates read high: with steady 0.02 s frames the first
    // estimate is 1 / 0.002 = 500, settling towards 50.
    deltaTime += (step - deltaTime) * kSmoothing;
    fps = 1.0f / deltaTime;
    Show(fpsText, "FPS: " + std::to_string(CeilToInt(fps)));
}

void ScreenOptimizer::Check() {
    if (changedForGood) return;
    // Counting before the timer test guarantees at least one estimate when the average is divided
    // out.
    rateSum += fps;
    rateCount += 1;
    if (t < kCheckAfterSeconds) return;
    changedForGood = true;
    checkFPS = false;
    ChangeScreenResolution(fps);
}

// The scale follows the latest smoothed rate passed in; the average over the armed frames only
// feeds its label.
void ScreenOptimizer::ChangeScreenResolution(float _fps) {
    const float avg = rateSum / static_cast<float>(rateCount);
    const float scale = ScaleForRate(_fps, engine().platform().DevicePixelRatio());
    engine().platform().RequestResolution(CeilToInt(scale * static_cast<float>(scrWidth)),
                                          CeilToInt(scale * static_cast<float>(scrHeight)));
    Show(avgFpsText, "AVGFPS:\n" + engine::ShortestText(avg));
    ShowScreenAfter("");
}

void ScreenOptimizer::CheckFPS() {
    if (!firstCheck) checkFPS = true;
    firstCheck = true;
}

void ScreenOptimizer::ChangeResolutionTo75() {
    RequestScaled(0.75f, "\n75%");
}

void ScreenOptimizer::ChangeResolution50() {
    RequestScaled(0.5f, "\n50%");
}

void ScreenOptimizer::ChangeResolutionNormal() {
    RequestScaled(1.0f, "\n100%");
}

// The lowest scale is not applied here, so 50% is requested even at ratio 1. The check's state is
// untouched too: one still armed will later replace this size.
void ScreenOptimizer::RequestScaled(float f, const std::string& suffix) {
    engine().platform().RequestResolution(CeilToInt(f * static_cast<float>(scrWidth)),
                                          CeilToInt(f * static_cast<float>(scrHeight)));
    ShowScreenAfter(suffix);
}

void ScreenOptimizer::ShowScreenAfter(const std::string& suffix) {
    const engine::Platform& platform = engine().platform();
    Show(resoAfter, "ResoAfter\n" + std::to_string(platform.ScreenWidth()) + "x" +
                        std::to_string(platform.ScreenHeight()) + suffix);
}

}  // namespace game
