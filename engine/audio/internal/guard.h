// The single gate for bad input to the audio components: a refused call logs one warning and
// changes nothing. The message is only built when a call is refused, so a good call costs a
// comparison and nothing else. Relies on engine/core/log.h.
#pragma once

#include <string_view>

namespace engine::audio::detail {

// Logs "audio: <call> refused: <reason>".
void Refuse(std::string_view call, std::string_view reason);

// True for a volume or volume scale (a number in 0..1); otherwise refuses `call`, naming the
// value as `what`.
bool AcceptVolume(float value, std::string_view call, std::string_view what);

// True for a pitch or pitch factor (a number above 0 and at most kMaxPitch); otherwise refuses
// `call`, naming the value as `what`.
bool AcceptPitch(float value, std::string_view call, std::string_view what);

// Two octaves up: well inside what every output resamples cleanly.
inline constexpr float kMaxPitch = 4.0f;

}  // namespace engine::audio::detail
