// UI pointer handling: which control a touch goes to, presses, drags and clicks. See
// ui_system.h for the rules.
#include "engine/platform/input.h"
#include "engine/scene/engine_services.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"

namespace engine {

UiSystem::Hit UiSystem::Resolve(glm::vec2 point) const {
    for (auto item = hitItems_.rbegin(); item != hitItems_.rend(); ++item) {
        if (item->blocker) return {nullptr, true};
        if (!item->screen.Contains(point)) continue;
        // A screen still opening takes the touch for nobody: not for what lies below either.
        if (item->closed) return {nullptr, true};
        if (!item->control) return {nullptr, true};  // a panel: shields what is below
        if (item->control->TakesPresses()) return {item->control, true, item->group};
        // A control that takes no presses lets them through to what lies below it.
    }
    return {};
}

Selectable* UiSystem::ControlAt(glm::vec2 point) const {
    return Resolve(point).control;
}

void UiSystem::HandlePointer() {
    const PointerFrame& pointer = engine_->input().Pointer();
    const glm::vec2 at(pointer.x, pointer.y);
    // Down and up in one frame: a tap if it is not held at the end, else a release and a new
    // press. The frame only knows where the new press is, so the old one ends where it was
    // last seen.
    const bool releasedFirst = pointer.wentDown && pointer.wentUp && pointer.held;
    if (releasedFirst) Release(heldAt_);
    if (pointer.wentDown) Press(at);
    if (held_ && (pointer.held || pointer.wentUp)) Track(at);
    if (pointer.wentUp && !releasedFirst) Release(at);
}

void UiSystem::Press(glm::vec2 point) {
    Drop();
    const Hit hit = Resolve(point);
    Selectable* control = hit.control;
    if (!control) return;
    held_ = Ref<Selectable>(control);
    heldShown_ = control->shown_;
    heldInGroup_ = hit.group != nullptr;
    heldGroup_ = hit.group ? Ref<CanvasGroup>(hit.group) : Ref<CanvasGroup>();
    heldShowing_ = hit.group ? hit.group->showing() : 0;
    heldAt_ = point;
    control->pressed_ = control->pointerOver_ = true;
    control->OnPress(point);
}

Selectable* UiSystem::Owner() {
    Selectable* control = held_.get();
    if (!control) return nullptr;
    const CanvasGroup* group = heldGroup_.get();
    const bool sameScreen = !heldInGroup_ || (group && group->showing() == heldShowing_);
    if (control->TakesPresses() && control->shown_ == heldShown_ && sameScreen) return control;
    Drop();
    return nullptr;
}

void UiSystem::Drop() {
    if (Selectable* old = held_.get()) old->pressed_ = old->pointerOver_ = false;
    held_ = {};
    heldGroup_ = {};
    heldInGroup_ = false;
}

void UiSystem::Track(glm::vec2 point) {
    Selectable* control = Owner();
    if (!control) return;
    heldAt_ = point;
    control->pointerOver_ = Resolve(point).control == control;
    control->OnDrag(point);
}

void UiSystem::Release(glm::vec2 point) {
    Selectable* control = Owner();
    if (!control) return;
    const bool over = Resolve(point).control == control;
    Drop();
    if (over) control->OnClick();
}

}  // namespace engine
