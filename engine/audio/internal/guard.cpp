// Logged refusal of bad input; see guard.h.
#include "engine/audio/internal/guard.h"

#include <string>

#include "engine/core/log.h"

namespace engine::audio::detail {

bool Accept(bool ok, std::string_view call, std::string_view reason) {
    if (ok) return true;
    std::string message = "audio: ";
    message.append(call).append(" refused: ").append(reason);
    LogWarning(message);
    return false;
}

}  // namespace engine::audio::detail
