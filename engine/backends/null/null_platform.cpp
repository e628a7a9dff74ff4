/*
 * Stands in for a real platform by recording the vibrations and resolution changes asked of it and
 * applying sizes to plain fields, or to a renderer's scale when one is set.
 */
#include "engine/backends/null/null_platform.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/renderer.h"

namespace engine {

NullPlatform::NullPlatform(int width, int height) : width_(width), height_(height) {
    auto audio = std::make_unique<NullAudioDevice>();
    // The raw pointer is taken before the move, which empties the unique_ptr.
    nullAudio_ = audio.get();
    SetAudioDevice(std::move(audio));
}

void NullPlatform::DoVibrate(int milliseconds) {
    vibrations_.push_back(milliseconds);
    vibrationRecords_.Add({milliseconds, FrameNumber()});
}

void NullPlatform::RequestResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        LogWarning("platform: ignored resolution request " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    resolutionRequests_.push_back({width, height});
    // With a scaled renderer the platform's size stays put and only the scale changes. At
    // 1280x720, a request for 640x540 gives 0.5 and 0.75, and the smaller is used; the 1.0 stops
    // larger requests from scaling up.
    if (scaledRenderer_) {
        const float across = static_cast<float>(width) / static_cast<float>(width_);
        const float down = static_cast<float>(height) / static_cast<float>(height_);
        scaledRenderer_->SetRenderScale(std::min({across, down, 1.0f}));
        return;
    }
    width_ = width;
    height_ = height;
}

// Unlike RequestResolution, this records nothing and changes the size even when a scaled renderer
// is set.
bool NullPlatform::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace engine
