/*
 * Keeps a toggle's state, its graphic and its group's limit of one in step. Clicks and both
 * setters go through Apply, which may refuse. Joining a group and being turned off by another
 * member write isOn_ directly, because Apply would refuse to turn off where allowSwitchOff is
 * false. Membership is held on both sides, group_ in the toggle and members_ in the group, so the
 * two must change together.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/scene/object.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    Apply(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Apply(on, false);
}

void Toggle::Apply(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* group = group_.get();
    if (!on && group && !group->allowSwitchOff) return;  // the group keeps one on
    // Set before the others are turned off, so their listeners already see this toggle on.
    isOn_ = on;
    ShowGraphic();
    if (on && group) group->TurnOthersOff(*this, notify);
    if (notify) onValueChanged.Invoke(scene(), isOn_);
}

void Toggle::ShowGraphic() {
    if (Object* shown = graphic.get(); shown && shown->activeSelf() != isOn_) {
        shown->SetActive(isOn_);
    }
}

void Toggle::SetGroup(ToggleGroup* group, bool notify) {
    if (group == group_.get()) return;
    // Leaving is not refused even for the toggle that is on, so the old group may be left with
    // none on.
    if (ToggleGroup* old = group_.get()) std::erase(old->members_, Ref<Toggle>(this));
    group_ = Ref<ToggleGroup>(group);
    if (!group) return;
    group->members_.push_back(Ref<Toggle>(this));
    if (!isOn_) return;
    for (Toggle* other : group->toggles()) {
        if (other != this && other->isOn_) {
            // Another was on first: this one gives way, whatever the group allows.
            isOn_ = false;
            ShowGraphic();
            if (notify) onValueChanged.Invoke(scene(), false);
            return;
        }
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* toggle : toggles()) {
        if (toggle->isOn()) return toggle;
    }
    return nullptr;
}

// Builds a new list on each call, so a listener that joins or leaves during a loop over it does
// not disturb the loop.
std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> alive;
    for (const Ref<Toggle>& member : members_) {
        if (Toggle* toggle = member.get()) alive.push_back(toggle);
    }
    return alive;
}

void ToggleGroup::TurnOthersOff(const Toggle& keep, bool notify) {
    for (Toggle* other : toggles()) {
        if (other == &keep || !other->isOn_) continue;
        other->isOn_ = false;
        other->ShowGraphic();
        if (notify) other->onValueChanged.Invoke(other->scene(), false);
    }
}

void ToggleGroup::OnDestroy() {
    for (Toggle* toggle : toggles())
        toggle->group_ = {};
    members_.clear();
}

}  // namespace engine
