/*
 * Answers which UI roles a component has from a table keyed by its class record. RolesOf searches
 * the table by address and calls FindRoles only for a class it hasn't met, then stores the answer.
 */
#include "engine/ui/internal/ui_roles.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace engine::internal {

uint8_t UiRoleTable::RolesOf(const Component& component) {
    const ClassRecord* type = &component.componentClass();
    for (const Entry& entry : entries_) {
        if (entry.type == type) return entry.roles;
    }
    const uint8_t roles = FindRoles(component);
    entries_.push_back({type, roles});
    return roles;
}

// The answer is reused for every component of the class, so it may depend on the class alone,
// never on a component's state. Roles add up: control and slider together give 4 | 8 = 12. The
// eight roles fill the uint8_t.
uint8_t UiRoleTable::FindRoles(const Component& component) {
    const Component* c = &component;
    uint8_t roles = 0;
    if (Is<RectTransform>(c)) roles |= kRoleRect;
    if (Is<CanvasGroup>(c)) roles |= kRoleGroup;
    if (Is<Selectable>(c)) roles |= kRoleControl;
    if (Is<Slider>(c)) roles |= kRoleSlider;
    if (Is<SafeArea>(c)) roles |= kRoleSafeArea;
    if (Is<Graphic>(c)) roles |= kRoleGraphic;
    if (Is<InputBlocker>(c)) roles |= kRoleBlocker;
    if (Is<Canvas>(c)) roles |= kRoleCanvas;
    return roles;
}

}  // namespace engine::internal
