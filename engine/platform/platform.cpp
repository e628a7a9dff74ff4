#include "engine/platform/platform.h"

#include "engine/platform/null/null_audio_device.h"
#include "engine/time/clock.h"

namespace engine {

Platform::Platform() : audio_(std::make_unique<NullAudioDevice>()) {}

Platform::~Platform() = default;

void Platform::AttachClock(const Clock* clock) {
    clock_ = clock;
    audio_->AttachClock(clock);
}

uint64_t Platform::FrameNumber() const {
    return clock_ ? clock_->frameCount() : 0;
}

void Platform::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    if (!device) return;
    audio_ = std::move(device);
    audio_->AttachClock(clock_);
}

}  // namespace engine
