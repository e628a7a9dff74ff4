#pragma once

#include <vector>

#include "engine/platform/platform.h"

namespace engine {

// Platform for headless runs and tests: does nothing on a device, records every request, and
// applies resolution requests to its screen size.
class NullPlatform : public Platform {
public:
    struct Resolution {
        int width;
        int height;
        bool operator==(const Resolution&) const = default;
    };

    explicit NullPlatform(int width = 1080, int height = 1920);

    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    // Rejects (with a warning) sizes that are not positive; otherwise records and applies them.
    void RequestResolution(int width, int height) override;
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    void SetSleepTimeout(int seconds) override { sleepTimeout_ = seconds; }
    void SetMultiTouchEnabled(bool enabled) override { multiTouchEnabled_ = enabled; }
    ScreenInsets SafeAreaInsets() const override { return insets_; }
    // Acts as a device with a notch or a home indicator.
    void SetSafeAreaInsets(const ScreenInsets& insets) { insets_ = insets; }
    void Quit() override { quitRequested_ = true; }

    // Acts as if the app went to the background (true) or came back (false).
    void SimulateHidden(bool hidden) { NotifyHidden(hidden); }

    // What the game asked for: frame rate and timeout 0 until asked, multi-touch on (the
    // usual device default) until switched off.
    int TargetFrameRate() const { return targetFrameRate_; }
    int SleepTimeout() const { return sleepTimeout_; }
    bool MultiTouchEnabled() const { return multiTouchEnabled_; }
    bool QuitRequested() const { return quitRequested_; }
    // Durations of the vibrations that passed the switch, oldest first.
    const std::vector<int>& Vibrations() const { return vibrations_; }
    // Accepted resolution requests, oldest first.
    const std::vector<Resolution>& ResolutionRequests() const { return resolutionRequests_; }

protected:
    void DoVibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }

private:
    int width_;
    int height_;
    int targetFrameRate_ = 0;
    int sleepTimeout_ = 0;
    bool multiTouchEnabled_ = true;
    bool quitRequested_ = false;
    ScreenInsets insets_;
    std::vector<int> vibrations_;
    std::vector<Resolution> resolutionRequests_;
};

}  // namespace engine
