// An on/off control. A click flips it; onValueChanged is called only when the state really
// changes (from a click or from code), with the new state. In a ToggleGroup at most one toggle
// is on: turning one on turns the others off (each told first, the new one last), and unless
// the group allows none, the toggle that is on cannot be turned off (by a click or by code).
// Group membership is explicit (SetGroup, or "group" in data) and does not depend on the
// toggles being active. `graphic` (a checkmark, an "on" background) is shown exactly while on.
#pragma once

#include <vector>

#include "engine/scene/refs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    ENGINE_COMPONENT(Toggle, Selectable)
    ObjectRef graphic;
    UiBoolEvent onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the state and tells the listeners; nothing happens when it would not change or
    // the group refuses (turning off the one that is on in a group that allows none).
    void SetIsOn(bool on);
    // The same without telling anyone (nor the other toggles of the group that it turns off).
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* group() const { return group_.get(); }
    // Joins a group (null: leaves its group). Joining while on, when another toggle of the group
    // is on already, turns this one off (told unless notify is false).
    void SetGroup(ToggleGroup* group, bool notify = true);
    // The same without telling anyone (templates set their toggles' groups this way).
    void SetGroupWithoutNotify(const Ref<ToggleGroup>& group) { SetGroup(group.get(), false); }

protected:
    void OnClick() override { SetIsOn(!isOn_); }
    void OnEnable() override {
        Selectable::OnEnable();
        ShowGraphic();
    }
    void OnDestroy() override { SetGroup(nullptr, false); }

private:
    friend class ToggleGroup;
    void Apply(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
public:
    ENGINE_COMPONENT(ToggleGroup, Component)
    bool allowSwitchOff = false;

    // The toggle that is on; null when none is.
    Toggle* ActiveToggle() const;
    // The members still alive, in the order they joined.
    std::vector<Toggle*> toggles() const;

protected:
    void OnDestroy() override;

private:
    friend class Toggle;
    void TurnOthersOff(const Toggle& keep, bool notify);
    std::vector<Ref<Toggle>> members_;
};

}  // namespace engine
