// Logged refusal of bad input; see guard.h.
#include "engine/audio/internal/guard.h"

#include <string>

#include "engine/core/log.h"

namespace engine::audio::detail {

void Refuse(std::string_view call, std::string_view reason) {
    std::string message = "audio: ";
    message.append(call).append(" refused: ").append(reason);
    LogWarning(message);
}

bool AcceptVolume(float value, std::string_view call, std::string_view what) {
    if (value >= 0.0f && value <= 1.0f) return true;
    std::string reason(what);
    reason.append(" ").append(std::to_string(value)).append(" is not within 0..1");
    Refuse(call, reason);
    return false;
}

bool AcceptPitch(float value, std::string_view call, std::string_view what) {
    // Written so that NaN fails too: no comparison with it is true.
    if (value > 0.0f && value <= kMaxPitch) return true;
    std::string reason(what);
    reason.append(" ").append(std::to_string(value)).append(" is not above 0 and at most ");
    reason.append(std::to_string(static_cast<int>(kMaxPitch)));
    Refuse(call, reason);
    return false;
}

}  // namespace engine::audio::detail
