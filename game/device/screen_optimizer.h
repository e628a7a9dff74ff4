// Adaptive resolution: measures the frame rate every frame and, once armed by CheckFPS, lowers
// the render resolution once in proportion to how far the rate falls short of 30 frames per
// second, never below the lowest scale for the screen's pixel density (LowestScale). Three fixed
// steps (75 %, 50 %, 100 %) change it on demand. Only the 3D picture is drawn smaller: the UI
// stays at the screen's pixels.
// Four optional labels show the rate, its average and the resolutions; any of them may be unset.
//
//   measuring --CheckFPS (first call only)--> armed --timer at 3 s--> changed (for good)
//
// The timer counts scaled seconds from the component's first frame, so a check armed later than
// three seconds in completes on its first frame. Sizes are relative to the screen size recorded
// when the component first became active, recorded again when the screen turns (a phone held
// sideways has its width and height swapped, and a size meant for the upright screen would
// draw a fraction of the turned one).
#pragma once

#include <string>

#include "engine/scene/refs.h"
#include "engine/ui/label.h"

namespace game {

class ScreenOptimizer : public engine::Component {
public:
    ENGINE_COMPONENT(ScreenOptimizer, engine::Component)
    static constexpr float kTargetFps = 30.0f;
    // The lowest render scale on any screen: below it the ball's pattern and the walls' labels
    // smear into their surroundings however small the pixels are.
    static constexpr float kMinScale = 0.4f;
    // The lowest on a screen of one device pixel per point, where a rendered pixel of 1.33
    // points is as coarse as the picture should get.
    static constexpr float kMinScaleCoarseScreen = 0.75f;
    static constexpr float kCheckAfterSeconds = 3.0f;
    static constexpr float kSmoothing = 0.1f;  // weight of the newest frame in deltaTime

    int scrWidth = 0;  // the screen when the component first became active or last turned
    int scrHeight = 0;
    bool checkFPS = false;        // armed and measuring towards the change
    bool firstCheck = false;      // CheckFPS has been called
    float deltaTime = 0.0f;       // smoothed frame time, seconds
    float t = 0.0f;               // scaled seconds since the component's first frame
    float fps = 0.0f;             // 1 / deltaTime
    bool changedForGood = false;  // the measured change has been made
    float rateSum = 0.0f;         // sum of the estimates taken while armed
    int rateCount = 0;            // number of those estimates
    engine::Ref<engine::Label> fpsText;
    engine::Ref<engine::Label> avgFpsText;
    engine::Ref<engine::Label> reso;
    engine::Ref<engine::Label> resoAfter;

    // Arms the measured change; only the first call does anything.
    void CheckFPS();
    void ChangeResolutionTo75();
    void ChangeResolution50();
    void ChangeResolutionNormal();

    // The scale for an estimated rate: (rate rounded up) / 30, within LowestScale(ratio) .. 1.
    static float ScaleForRate(float rate, float devicePixelRatio);
    // The lowest render scale on a screen of `devicePixelRatio` device pixels per point: about
    // one rendered pixel per point (1 / ratio), within kMinScale .. kMinScaleCoarseScreen.
    // Ratios that are not positive numbers count as 1.
    static float LowestScale(float devicePixelRatio);
    // Rounded up to a whole number; infinite or huge rates (a paused game measures a frame time
    // of 0) saturate at the ends of the int range instead of wrapping.
    static int CeilToInt(float value);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Records the screen again once it has turned between upright and sideways.
    void FollowTurn();
    void RecordScreen();
    void Measure();
    void Check();
    void ChangeScreenResolution(float _fps);
    // Requests ceil(f x the recorded size) and shows what the screen reports after it.
    void RequestScaled(float f, const std::string& suffix);
    void ShowScreenAfter(const std::string& suffix);
    static void Show(const engine::Ref<engine::Label>& label, std::string text);
};

}  // namespace game
