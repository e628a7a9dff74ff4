// The screen controller: switches between screen states after a real-time delay, so switches
// also happen while the game is paused. The screens themselves are attached as they are built;
// the state machine and its time-scale rules already run.
#pragma once

#include "game/core/singleton_component.h"
#include "game/ui/ui_state.h"

namespace game {

class UIManager : public SingletonComponent<UIManager> {
public:
    static constexpr const char* kTypeName = "UIManager";

    UISTATE currState = UISTATE::MENU;

    // Switches to `state` after `duration` real-time seconds.
    void UIState(UISTATE state, float duration);

private:
    void ApplyEntry(UISTATE state);
};

}  // namespace game
