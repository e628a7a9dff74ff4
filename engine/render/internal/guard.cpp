// Logged refusal of bad input; see guard.h.
#include "engine/render/internal/guard.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::render::detail {

// The message is built only on refusal: "fog" and "negative" give "render: fog refused: negative".
bool Accept(bool ok, std::string_view what, std::string_view reason) {
    if (ok) return true;
    std::string message = "render: ";
    message.append(what).append(" refused: ").append(reason);
    LogWarning(message);
    return false;
}

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsUnitColour(const glm::vec3& colour) {
    for (int i = 0; i < 3; ++i) {
        // NaN compares false with both bounds, so the finite test is what refuses it.
        if (!std::isfinite(colour[i]) || colour[i] < 0.0f || colour[i] > 1.0f) return false;
    }
    return true;
}

}  // namespace engine::render::detail
