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
    LayoutInputs in;
    if (const RectTransform* rt = parts.rect) {
        in.anchorMin = rt->anchorMin;
        in.anchorMax = rt->anchorMax;
        in.pivot = rt->pivot;
        in.anchoredPosition = rt->anchoredPosition;
        in.sizeDelta = rt->sizeDelta;
        in.placedSinceEnabled = rt->laidOut();
    }
    if (!isRoot) in.scale = glm::vec2(object.transform().localScale);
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

namespace {

static_assert(sizeof(glm::vec2) == 8 && sizeof(glm::vec4) == 16, "glm vectors hold floats only");

// Nonzero where the two values' bits differ: folded together with |, a whole object's values
// cost a few integer operations and one branch.
std::uint64_t Differs(const glm::vec2& a, const glm::vec2& b) {
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x ^ y;
}

std::uint64_t Differs(const glm::vec4& a, const glm::vec4& b) {
    std::uint64_t x[2], y[2];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return (x[0] ^ y[0]) | (x[1] ^ y[1]);
}

std::uint64_t Differs(float a, float b) {
    return SameBits(a, b) ? 0 : 1;
}

std::uint64_t Differs(bool a, bool b) {
    return a != b;
}

}  // namespace

bool SameBits(const UiRect& a, const UiRect& b) {
    return (Differs(a.min, b.min) | Differs(a.max, b.max)) == 0;
}

bool InputsUnchanged(const Object& object, const LayoutParts& parts, bool isRoot,
                     const LayoutInputs& was) {
    // What ReadInputs leaves at its defaults for a missing part was left so in `was` too (the
    // parts are the same ones), so only the parts there are need reading.
    std::uint64_t diff = 0;
    if (const RectTransform* rt = parts.rect) {
        diff |=
            Differs(rt->anchorMin, was.anchorMin) | Differs(rt->anchorMax, was.anchorMax) |
            Differs(rt->pivot, was.pivot) | Differs(rt->anchoredPosition, was.anchoredPosition) |
            Differs(rt->sizeDelta, was.sizeDelta) | Differs(rt->laidOut(), was.placedSinceEnabled);
    }
    if (!isRoot) diff |= Differs(glm::vec2(object.transform().localScale), was.scale);
    if (const Selectable* control = parts.control) {
        diff |= Differs(control->pressed(), was.pressed) |
                Differs(control->interactable, was.interactable) |
                Differs(control->pressedScale, was.pressedScale) |
                Differs(control->pressedTint, was.pressedTint) |
                Differs(control->disabledTint, was.disabledTint);
    }
    if (diff != 0) return false;
    if (const CanvasGroup* group = parts.group) {
        // open() asks the clock: only when everything else is the same.
        return Differs(group->alpha, was.alpha) == 0 &&
               group->interactable == was.groupInteractable && group->open() == was.groupOpen;
    }
    return true;
}

void LayoutPlan::Clear() {
    valid = false;
    canvases.clear();
    objects.clear();
    components.clear();
}

}  // namespace engine::internal
