// Easing curves: map a tween's linear progress 0..1 to the eased progress.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

// The eased value of progress t (clamped to 0..1); every curve starts at 0 and ends at 1.
float Eased(Ease ease, float t);
// The curve with this name ("OutQuad"), for data files; none for unknown names.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
