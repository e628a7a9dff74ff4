/*
 * Takes the snapshots a layout plan is made of and compares values with them. ReadInputs copies
 * what the layout reads from one object's parts, and PlanComponent the state of one component.
 * SameBits compares representations, not numbers, and Clear leaves a plan that no longer counts as
 * valid.
 */
#include "engine/ui/internal/layout_plan.h"

#include <cstdint>
#include <cstring>

#include "engine/scene/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine::internal {

LayoutInputs ReadInputs(const Object& object, const LayoutParts& parts, bool isRoot) {
    // An absent part leaves its defaults here, so two readings without it agree.
    LayoutInputs in;
    if (const RectTransform* rt = parts.rect) {
        in.anchorMin = rt->anchorMin;
        in.anchorMax = rt->anchorMax;
        in.pivot = rt->pivot;
        in.anchoredPosition = rt->anchoredPosition;
        in.sizeDelta = rt->sizeDelta;
        in.placedSinceEnabled = rt->laidOut();
    }
    if (!isRoot) in.scale = glm::vec2(object.transform().localScale());
    if (const Selectable* control = parts.control) {
        in.pressed = control->pressed();
        in.interactable = control->interactable;
        in.pressedScale = control->pressedScale;
        in.pressedTint = control->pressedTint;
        in.disabledTint = control->disabledTint;
    }
    if (const CanvasGroup* group = parts.group) {
        in.alpha = group->alpha;
        in.groupInteractable = group->interactable;
        // This follows the clock, so it can change with no field written: with openingSeconds 0.5
        // it turns true half a second after the group is enabled.
        in.groupOpen = group->open();
    }
    return in;
}

PlannedComponent PlanComponent(Component& component, uint8_t roles) {
    PlannedComponent planned;
    planned.id = component.id();
    planned.component = &component;
    planned.roles = roles;
    planned.enabled = component.enabled();
    planned.destroyPending = component.destroyPending();
    // The cast is unchecked, so the role bit must be set only for components that really are
    // Graphics.
    if (roles & kRoleGraphic)
        planned.raycastTarget = static_cast<Graphic&>(component).raycastTarget;
    return planned;
}

bool SameBits(float a, float b) {
    // Bit for bit, so a NaN equals itself and -0 differs from +0 (std::bit_cast is missing
    // from the web build's standard library).
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

bool SameBits(const UiRect& a, const UiRect& b) {
    return (Differs(a.min, b.min) | Differs(a.max, b.max)) == 0;
}

void LayoutPlan::Clear() {
    valid = false;
    treeMark = kNoTreeMark;
    // Clearing keeps the vectors' capacity for the next layout; scratchRoots and roles stay as
    // they are.
    canvases.clear();
    objects.clear();
    components.clear();
    graphics.clear();
}

}  // namespace engine::internal
