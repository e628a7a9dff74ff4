// Base of the controls that take presses (buttons, toggles, sliders). A control takes a press
// when it is active, enabled, interactable and under no CanvasGroup that switches interaction
// off or is not open yet; the top-most such control under the pointer gets it. While held with the
// pointer over it, it looks pressed: squashed by pressedScale about its pivot and tinted darker. A
// control that is not interactable is drawn tinted by disabledTint (dimmed).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace engine {

class Selectable : public Component {
public:
    ENGINE_COMPONENT(Selectable, Component)
    bool interactable = true;
    glm::vec2 pressedScale{0.96f, 0.92f};
    glm::vec4 pressedTint{0.85f, 0.85f, 0.85f, 1.0f};
    glm::vec4 disabledTint{0.6f, 0.6f, 0.6f, 1.0f};

    // Held down with the pointer over it.
    bool pressed() const { return pressed_ && pointerOver_; }
    // Whether a press would reach it now (as of the last layout for the groups above it).
    bool TakesPresses() const;

protected:
    friend class UiSystem;
    // The pointer went down on it, moved while held after that, and came up over it.
    virtual void OnPress(glm::vec2 /*screenPoint*/) {}
    virtual void OnDrag(glm::vec2 /*screenPoint*/) {}
    virtual void OnClick() {}
    void OnEnable() override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    bool pointerOver_ = false;
    bool groupAllows_ = true;  // set by the layout from the CanvasGroups above
    bool groupOpen_ = true;    // the same, for the groups' opening gates
    unsigned shown_ = 0;       // times enabled: a press belongs to one showing
};

}  // namespace engine
