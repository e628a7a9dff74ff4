#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/null_audio_device.h"
#include "engine/platform/record_list.h"
#include "engine/platform/platform.h"

namespace engine {

class Renderer;

// Platform for headless runs and tests: does nothing on a device, records every request, and
// applies resolution requests to its screen size (or, told to scale a renderer, sets its render
// scale as a window does). Its sound output is a NullAudioDevice. Its screen is a phone's:
// three device pixels per point unless told otherwise.
class NullPlatform : public Platform {
public:
    struct Resolution {
        int width;
        int height;
        bool operator==(const Resolution&) const = default;
    };
    struct VibrationRecord {
        int milliseconds = 0;
        uint64_t frame = 0;  // the engine's frame count when it was asked for
        bool operator==(const VibrationRecord&) const = default;
    };

    explicit NullPlatform(int width = 1080, int height = 1920);

    NullPlatform* AsNullPlatform() override { return this; }
    const NullPlatform* AsNullPlatform() const override { return this; }

    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    // Rejects (with a warning) sizes that are not positive; otherwise records and applies them.
    void RequestResolution(int width, int height) override;
    // From now on resolution requests keep the screen's size and set this renderer's render
    // scale to the requested share of it (at most 1), as the window and the page do; null goes
    // back to resizing the screen.
    void ScaleRenderingOf(Renderer* renderer) { scaledRenderer_ = renderer; }
    float DevicePixelRatio() const override { return devicePixelRatio_; }
    void SetDevicePixelRatio(float ratio) { devicePixelRatio_ = ratio; }
    bool QuitEndsGame() const override { return quitEndsGame_; }
    // False acts as a browser page, which cannot close itself.
    void SetQuitEndsGame(bool ends) { quitEndsGame_ = ends; }
    void SetTargetFrameRate(int fps) override { targetFrameRate_ = fps; }
    void SetSleepTimeout(int seconds) override { sleepTimeout_ = seconds; }
    void SetMultiTouchEnabled(bool enabled) override { multiTouchEnabled_ = enabled; }
    ScreenInsets SafeAreaInsets() const override { return insets_; }
    // Acts as the screen changing shape (the phone turned, the window resized): the size from
    // now on, not recorded as a resolution request. False, changing nothing, for sizes that
    // are not positive.
    bool Resize(int width, int height);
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
    // The same vibrations with the frame each was asked for in.
    const RecordList<VibrationRecord>& VibrationRecords() const { return vibrationRecords_; }
    // Every sound started or cut off, with its frame.
    const RecordList<SoundRecord>& Sounds() const { return nullAudio().Sounds(); }
    NullAudioDevice& nullAudio() const { return *nullAudio_; }
    // Accepted resolution requests, oldest first.
    const std::vector<Resolution>& ResolutionRequests() const { return resolutionRequests_; }

protected:
    void DoVibrate(int milliseconds) override;

private:
    int width_;
    int height_;
    int targetFrameRate_ = 0;
    int sleepTimeout_ = 0;
    bool multiTouchEnabled_ = true;
    bool quitRequested_ = false;
    bool quitEndsGame_ = true;
    float devicePixelRatio_ = 3.0f;
    Renderer* scaledRenderer_ = nullptr;
    ScreenInsets insets_;
    std::vector<int> vibrations_;
    RecordList<VibrationRecord> vibrationRecords_;
    NullAudioDevice* nullAudio_ = nullptr;
    std::vector<Resolution> resolutionRequests_;
};

}  // namespace engine
