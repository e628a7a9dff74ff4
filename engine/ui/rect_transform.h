// Placement of a UI object inside its parent's rectangle, in canvas units (the reference
// layout's pixels, y down):
//
//   anchors  = parent.min + anchorMin/anchorMax x parent size       (0,0 top-left; 1,1
//   bottom-right) size     = (anchorMax - anchorMin points) + sizeDelta pivot at = the point pivot
//   of the way between the anchors, + anchoredPosition rect     = size placed so that its pivot
//   (0..1 of itself) sits there
//
// The object's local scale (x, y of its transform) applies around the pivot, to it and to
// everything below it. The rest of its transform (position, rotation) plays no part in the UI.
// UiSystem computes the rectangles parents first, before input is handled and again before
// drawing, each time only if something they depend on changed; objects without a RectTransform
// fill their parent's rectangle.
#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class UiSystem;

class RectTransform : public Component {
public:
    ENGINE_COMPONENT(RectTransform, Component)
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Anchors at the parent's corners and no size of its own: exactly the parent's rectangle.
    void StretchToParent();

    // From the last layout: the rectangle in its parent's canvas units (before scaling), on
    // the screen in pixels (after every scale above and of its own), and whether a layout has
    // placed it since it was enabled.
    const UiRect& rect() const { return rect_; }
    const UiRect& screenRect() const { return screenRect_; }
    bool laidOut() const { return laidOut_; }
    // Where the pivot is on the screen.
    glm::vec2 screenPivot() const { return parentToScreen_.Apply(pivotPoint_); }
    // Moves the anchored position so that the pivot lands on a screen point (takes effect at the
    // next layout). False, changing nothing, before its first layout or while something above
    // it is scaled to nothing (no screen point maps back then).
    bool SetScreenPivot(glm::vec2 point);

protected:
    void OnEnable() override { laidOut_ = false; }

private:
    friend class UiSystem;
    UiRect rect_;
    UiRect screenRect_;
    glm::vec2 pivotPoint_{0.0f};  // in its parent's canvas units
    UiAffine parentToScreen_;     // its parent's canvas units to screen pixels
    bool laidOut_ = false;
};

}  // namespace engine
