#include "engine/ui/ui_rect.h"

#include <glm/common.hpp>

namespace engine {

UiRect UiAffine::Apply(const UiRect& rect) const {
    const glm::vec2 a = Apply(rect.min), b = Apply(rect.max);
    // A mirrored rectangle is still a rectangle; an empty one (max before min) stays empty.
    const bool wasEmpty = rect.empty();
    UiRect out{glm::min(a, b), glm::max(a, b)};
    if (wasEmpty) out.max = out.min;
    return out;
}

UiAffine UiAffine::ScaledAbout(glm::vec2 point, glm::vec2 s) const {
    // x -> M(point + (x - point) * s)
    return {scale * s, Apply(point - point * s)};
}

}  // namespace engine
