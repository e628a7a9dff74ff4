/*
 * Holds the parts of a platform that do not depend on the backend: ownership of the sound output
 * and app services, the engine's clock, and the spreading of visibility changes to listeners.
 */
#include "engine/platform/platform.h"

#include "engine/platform/null_audio_device.h"
#include "engine/time/clock.h"

namespace engine {

Platform::Platform()
    : audio_(std::make_unique<NullAudioDevice>()),
      analytics_(std::make_unique<StandInAnalytics>()),
      social_(std::make_unique<StandInSocial>(*this)) {}

Platform::~Platform() {
    // The services may still talk to the platform while they go.
    social_.reset();
    analytics_.reset();
}

void Platform::AttachClock(const Clock* clock) {
    // Kept as well as passed on, so that a sound output set later gets the same clock.
    clock_ = clock;
    audio_->AttachClock(clock);
}

uint64_t Platform::FrameNumber() const {
    return clock_ ? clock_->frameCount() : 0;
}

void Platform::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    // A null device is ignored, so audio() has an object to return.
    if (!device) return;
    audio_ = std::move(device);
    audio_->AttachClock(clock_);
}

int Platform::AddVisibilityListener(std::function<void(bool hidden)> listener) {
    const int id = nextVisibilityListener_++;
    moreVisibilityListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Platform::RemoveVisibilityListener(int id) {
    std::erase_if(moreVisibilityListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Platform::NotifyHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (visibilityListener_) visibilityListener_(hidden);
    // A copy, so a listener may add or remove listeners while being called without upsetting the
    // loop; such changes count from the next report.
    const auto listeners = moreVisibilityListeners_;
    for (const auto& entry : listeners)
        entry.second(hidden);
}

void Platform::SetAppServices(std::unique_ptr<AnalyticsService> analytics,
                              std::unique_ptr<SocialService> social) {
    if (analytics) analytics_ = std::move(analytics);
    if (social) social_ = std::move(social);
}

}  // namespace engine
