#include "engine/ui/rect_transform.h"

namespace engine {

void RectTransform::StretchToParent() {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    sizeDelta = glm::vec2(0.0f);
    anchoredPosition = glm::vec2(0.0f);
}

void RectTransform::SetScreenPivot(glm::vec2 point) {
    if (!laidOut_) return;
    anchoredPosition += parentToScreen_.Inverse(point) - pivotPoint_;
}

}  // namespace engine
