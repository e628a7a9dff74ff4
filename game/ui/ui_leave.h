// The dialog that asks whether to leave the game (screen "Leave", state LEAVE), over the main
// menu: confirming quits, cancelling plays "Close" and returns to the menu 0.33 s later. Where
// quitting does not end the game (a browser page cannot close itself) confirming also closes
// the dialog to the menu, so the button never does nothing. Its
// animator runs from each showing until AnimationDone (called by the end of the dialog's pop-in,
// an event of its animation) switches it off.
#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "engine/ui/button.h"

namespace game {

class UILeave : public engine::Component {
public:
    ENGINE_COMPONENT(UILeave, engine::Component)
    static constexpr const char* kTypeName = "UILeave";
    static constexpr float kCloseSeconds = 0.33f;

    engine::Ref<engine::Animator> anim;  // the dialog's own; taken when it first becomes active
    engine::Ref<engine::Button> cancel;
    engine::Ref<engine::Button> confirm;

    // Closes the dialog and returns to the menu (also the back key while it is open).
    void Cancel();
    // Quits the application; where that does not end the game, closes the dialog as Cancel
    // does, with the accepting sound.
    void Confirm();
    // Switches the dialog's animator off.
    void AnimationDone();

private:
    // Plays "Close" and returns to the menu.
    void Close();

protected:
    void OnStart() override;
    void OnEnable() override;
};

}  // namespace game
