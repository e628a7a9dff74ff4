// The settings dialog (screen "Settings", state SETTINGS) over the menu: a switch for the sound
// effects and one for vibration, and accept, which closes the dialog.
//
// Init, run once by the start-up, wires the dialog and sets the switches from the saved record.
// The template's switches start on, as the game does (effects unmuted, vibration switch on), and
// a toggle tells only of a real change, so a saved "off" runs its handler then: the effects are
// muted or the vibration switch goes off before the menu is first shown. Vibrate is the only
// place that sets the device's vibration switch. While the dialog is hidden (start-up, the
// pause dialog driving it) its handlers give no sound or buzz.
#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "game/ui/toggle_data.h"

namespace game {

class UISettings : public engine::Component {
public:
    ENGINE_COMPONENT(UISettings, engine::Component)
    static constexpr const char* kTypeName = "UISettings";
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr float kKnobX = 22.6f;
    static constexpr float kSlideSeconds = 0.3f;
    // Positions in toggleData.
    static constexpr int kSound = 0;
    static constexpr int kVibration = 1;

    engine::Ref<engine::Animator> anim;  // looked up on the dialog itself when not set
    engine::Ref<engine::Button> accept;
    std::vector<ToggleData> toggleData;  // [kSound], [kVibration]

    // Called once by the start-up.
    void Init();
    // Plays "Close" and returns to the menu 0.5 s later (also the back key in SETTINGS).
    void Accept();
    // The switches' handlers: mute or unmute the effects; switch vibration off or on. Both save.
    void Sound(bool active);
    void Vibrate(bool active);
    // Hides the dialog (for its template).
    void DisableUI();

    // The toggle at a position of toggleData; none when the template has none there.
    engine::Toggle* SwitchAt(int position) const;

private:
    // Sound and buzz for a press, only while the dialog is shown.
    void PressedWhileShown();
    // Moves the switch at a position to its on or off look (in game time).
    void Slide(int position, bool on);
};

}  // namespace game
