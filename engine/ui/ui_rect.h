// Rectangles and the scale-and-offset maps of the UI's layout (no rotation in the UI).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Top-left (min) and bottom-right (max), y down. A rectangle whose max is not beyond its min in
// both axes is empty: it draws nothing and takes no touch.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    // Half-open: a point on the right or bottom edge is outside, so neighbours never share one.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x < max.x && point.y >= min.y && point.y < max.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// point -> point * scale + offset.
struct UiAffine {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 point) const { return point * scale + offset; }
    glm::vec2 Inverse(glm::vec2 point) const { return (point - offset) / scale; }
    // A rectangle mapped through, with min and max in order again after a mirroring scale.
    UiRect Apply(const UiRect& rect) const;
    // This map after scaling by s about a point of the space it maps from.
    UiAffine ScaledAbout(glm::vec2 point, glm::vec2 s) const;
};

}  // namespace engine
