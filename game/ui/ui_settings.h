// The settings dialog (screen "Settings", state SETTINGS) over the menu. PLACEHOLDER: the sound
// and vibration switches (and applying the saved settings at start-up) are still to be built;
// here are the set-up the start-up calls and accept, which closes the dialog.
#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "engine/ui/button.h"

namespace game {

class UISettings : public engine::Component {
public:
    static constexpr const char* kTypeName = "UISettings";
    static constexpr float kCloseSeconds = 0.5f;

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Button> accept;

    // Called once by the start-up.
    void Init();
    // Plays "Close" and returns to the menu 0.5 s later (also the back key in SETTINGS).
    void Accept();
    // Hides the dialog (for its template).
    void DisableUI();
};

}  // namespace game
