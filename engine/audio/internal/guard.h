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

}  // namespace engine::audio::detail
