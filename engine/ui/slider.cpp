/*
 * Turns a number from code or a pointer's x into a stored value from 0 to 1 and into anchors for
 * the fill and handle; the setters and the pointer handlers all go through Apply, which notifies
 * last, so listeners find the parts already placed.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace engine {

void Slider::SetValue(float value) {
    Apply(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Apply(value, false);
}

void Slider::Apply(float value, bool notify) {
    // NaN compares false with everything, so neither the clamp nor the equality test below would
    // stop it.
    if (std::isnan(value)) {
        LogWarning("ui: slider '" + object().name() + "' refused a value that is not a number");
        return;
    }
    // Clamped before the comparison, so dragging on past the end notifies once: 1.2 and 1.4 both
    // become 1.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == value_) return;
    value_ = value;
    PlaceParts();
    if (notify) onValueChanged.Invoke(scene(), value_);
}

void Slider::PlaceParts() {
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = value_;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin.x = value_;
        handle->anchorMax.x = value_;
    }
}

float Slider::ValueAt(glm::vec2 screenPoint) const {
    // The track is the fill's parent; without a fill, the slider itself.
    const RectTransform* track = nullptr;
    if (RectTransform* fill = fillRect.get(); fill && fill->object().parent()) {
        track = fill->object().parent()->GetComponent<RectTransform>();
    }
    if (!track) track = object().GetComponent<RectTransform>();
    if (!track || !track->laidOut()) return value_;
    const UiRect rect = track->screenRect();
    const float width = rect.size().x;
    // On a track from 100 to 300, x = 350 gives 1.25, which Apply cuts to 1.
    return width > 0 ? (screenPoint.x - rect.min.x) / width : value_;
}

}  // namespace engine
