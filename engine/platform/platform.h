#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/platform/app_services.h"
#include "engine/platform/audio_device.h"

namespace engine {

// Pixels along each edge of the screen that notches, rounded corners or the home indicator cover.
struct ScreenInsets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    friend bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

class Clock;

// A rectangle of the screen in pixels: x to the right and y down from the top-left corner.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

class NullPlatform;

// The services the game asks of the device: screen, frame pacing, sleep, vibration, sound,
// quitting, and being hidden or shown. One backend per platform; NullPlatform for headless runs.
class Platform {
public:
    static constexpr int kNeverSleep = -1;

    // Starts with the headless sound output; a backend with a real one sets it in its constructor.
    Platform();
    virtual ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // The headless stand-in this platform is, for the runs that read back what it recorded;
    // null on a device.
    virtual NullPlatform* AsNullPlatform() { return nullptr; }
    virtual const NullPlatform* AsNullPlatform() const { return nullptr; }

    // The sound output.
    AudioDevice& audio() { return *audio_; }
    // The engine hands over its clock when it starts, so records can carry the frame number.
    void AttachClock(const Clock* clock);
    // The engine's frame count (0 before the first frame, or with no clock attached).
    uint64_t FrameNumber() const;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The part of the screen clear of notches, rounded corners and the home indicator, where the
    // UI keeps what matters; the whole screen unless the backend knows better.
    virtual ScreenRect SafeArea() const { return {0, 0, ScreenWidth(), ScreenHeight()}; }
    // Asks for a drawing resolution in pixels; the backend decides what it can honour.
    virtual void RequestResolution(int width, int height) = 0;
    // The edges not safe for content (the UI keeps its safe area inside them); none by default.
    virtual ScreenInsets SafeAreaInsets() const { return {}; }
    virtual void SetTargetFrameRate(int fps) = 0;
    // Seconds of no input before the screen may dim, or kNeverSleep.
    virtual void SetSleepTimeout(int seconds) = 0;
    virtual void SetMultiTouchEnabled(bool enabled) = 0;
    virtual void Quit() = 0;
    // Whether Quit ends the game (an app or a window closes). A browser page cannot close
    // itself: there the game keeps a screen up instead of waiting for an end that never comes.
    virtual bool QuitEndsGame() const { return true; }
    // Device pixels per point of the screen (CSS pixels on the web, screen coordinates in a
    // window): how small a pixel is, for picking the lowest render scale that still looks right.
    virtual float DevicePixelRatio() const { return 1.0f; }

    // Vibrates the device, unless the vibration switch is off or milliseconds <= 0.
    void Vibrate(int milliseconds) {
        if (!vibrationEnabled_ || milliseconds <= 0) return;
        DoVibrate(milliseconds);
    }

    // The vibration switch is process-wide, like the device setting it mirrors: one flag shared
    // by every Platform object, on at program start. Static, so it can be read and set before
    // a backend exists.
    static void SetVibrationEnabled(bool enabled) { vibrationEnabled_ = enabled; }
    static bool VibrationEnabled() { return vibrationEnabled_; }
    // Puts the switch back to its start value (on); for tests.
    static void ResetVibrationSwitch() { vibrationEnabled_ = true; }

    // True while the app is in the background or its page is hidden.
    bool IsHidden() const { return hidden_; }
    // Called with the new state each time the app is hidden or shown again.
    void SetVisibilityListener(std::function<void(bool hidden)> listener) {
        visibilityListener_ = std::move(listener);
    }
    // More listeners, told after the one above; the id removes one again.
    int AddVisibilityListener(std::function<void(bool hidden)> listener);
    void RemoveVisibilityListener(int id);

    // The store's analytics and the social network's app service (stand-ins unless a backend
    // gives its own).
    AnalyticsService& analytics() { return *analytics_; }
    SocialService& social() { return *social_; }

protected:
    virtual void DoVibrate(int milliseconds) = 0;
    // Replaces the sound output; only before anything has used it (sources of the old one would
    // be gone).
    void SetAudioDevice(std::unique_ptr<AudioDevice> device);

    // Backends report visibility here; repeated reports of the same state are ignored.
    void NotifyHidden(bool hidden);
    // Replaces the app services; only before anything has used them.
    void SetAppServices(std::unique_ptr<AnalyticsService> analytics,
                        std::unique_ptr<SocialService> social);

private:
    static inline bool vibrationEnabled_ = true;
    const Clock* clock_ = nullptr;
    std::unique_ptr<AudioDevice> audio_;
    bool hidden_ = false;
    std::function<void(bool)> visibilityListener_;
    std::vector<std::pair<int, std::function<void(bool)>>> moreVisibilityListeners_;
    int nextVisibilityListener_ = 1;
    std::unique_ptr<AnalyticsService> analytics_;
    std::unique_ptr<SocialService> social_;
};

}  // namespace engine
