// The single gate for bad input to the audio components: a refused call logs one warning and
// changes nothing. Relies on engine/core/log.h.
#pragma once

#include <string_view>

namespace engine::audio::detail {

// Returns ok; when it is false, logs "audio: <call> refused: <reason>".
bool Accept(bool ok, std::string_view call, std::string_view reason);

// A volume or volume scale: a finite number in 0..1.
inline bool IsVolume(float value) {
    return value >= 0.0f && value <= 1.0f;
}

}  // namespace engine::audio::detail
