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
    const std::type_info* type = &typeid(component);
    for (const Entry& entry : entries_) {
        if (entry.type == type) return entry.roles;
    }
    const uint8_t roles = FindRoles(component);
    entries_.push_back({type, roles});
    return roles;
}

uint8_t UiRoleTable::FindRoles(const Component& component) {
    const Component* c = &component;
    uint8_t roles = 0;
    if (dynamic_cast<const RectTransform*>(c)) roles |= kRoleRect;
    if (dynamic_cast<const CanvasGroup*>(c)) roles |= kRoleGroup;
    if (dynamic_cast<const Selectable*>(c)) roles |= kRoleControl;
    if (dynamic_cast<const Slider*>(c)) roles |= kRoleSlider;
    if (dynamic_cast<const SafeArea*>(c)) roles |= kRoleSafeArea;
    if (dynamic_cast<const Graphic*>(c)) roles |= kRoleGraphic;
    if (dynamic_cast<const InputBlocker*>(c)) roles |= kRoleBlocker;
    if (dynamic_cast<const Canvas*>(c)) roles |= kRoleCanvas;
    return roles;
}

}  // namespace engine::internal
