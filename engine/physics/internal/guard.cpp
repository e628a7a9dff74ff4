// Logged refusal of bad input; see guard.h.
#include "engine/physics/internal/guard.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {

// See guard.h.
bool Accept(WorldData* world, bool ok, std::string_view call, std::string_view reason) {
    if (ok) return true;
    if (world) ++world->rejected;
    std::string message = "physics: ";
    message.append(call).append(" refused: ").append(reason);
    engine::LogWarning(message);
    return false;
}

}  // namespace engine::physics::detail
