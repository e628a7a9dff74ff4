// A value from 0 to 1 shown by a fill (its right edge at the value) and a handle (centred on
// it), both RectTransforms inside the slider's track (fillRect's parent). Pressing the track
// and dragging sets the value from the pointer's x; onValueChanged is called only when the value
// really changes. It does not squash or darken while held.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable {
public:
    ENGINE_COMPONENT(Slider, Selectable)
    // A slider under the finger keeps its shape and colour, so the value stays where it shows.
    Slider() {
        pressedScale = glm::vec2(1.0f);
        pressedTint = glm::vec4(1.0f);
    }

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiFloatEvent onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1; a value that is not a number is refused with a warning.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

    // Places the fill and the handle for the current value (done on every change, and by the
    // layout each frame).
    void PlaceParts();

protected:
    void OnPress(glm::vec2 screenPoint) override { SetValue(ValueAt(screenPoint)); }
    void OnDrag(glm::vec2 screenPoint) override { SetValue(ValueAt(screenPoint)); }

private:
    void Apply(float value, bool notify);
    // The value a screen point's x stands for on the track.
    float ValueAt(glm::vec2 screenPoint) const;

    float value_ = 0;
};

}  // namespace engine
