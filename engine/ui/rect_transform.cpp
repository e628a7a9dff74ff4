/*
 * Sets a rectangle's placement values, either to fill the parent or to bring the pivot to a screen
 * point, using the transform kept from the last layout.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace engine {

void RectTransform::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
}

bool RectTransform::SetScreenPivot(glm::vec2 point) {
    const glm::vec2 scale = parentToScreen_.scale;
    // Written as !(x > 0) so that a NaN scale is refused along with zero.
    if (!laidOut_ || !(std::fabs(scale.x) > 0) || !(std::fabs(scale.y) > 0)) return false;
    // Shifts by the pivot's distance in parent units: position 10, pivot at 60 and a target at 75
    // give 25.
    const glm::vec2 moved = anchoredPosition + parentToScreen_.Inverse(point) - pivotPoint_;
    if (!std::isfinite(moved.x) || !std::isfinite(moved.y)) return false;
    anchoredPosition = moved;
    return true;
}

}  // namespace engine
