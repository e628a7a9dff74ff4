#include "engine/platform/audio_device.h"

namespace engine {

AudioClipId AudioDevice::Upload(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return {};
    if (auto known = uploads_.find(clip.get()); known != uploads_.end()) return known->second.id;
    // A clip the backend refused is remembered too, so it is refused (and warned about) once.
    const AudioClipId id = DoUpload(*clip);
    uploads_.emplace(clip.get(), Uploaded{clip, id});
    return id;
}

}  // namespace engine
