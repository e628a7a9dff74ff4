/*
 * Runs the settings dialog and applies its two switches to the game. Init wires the switches first
 * and then sets them from the session's saved flags. A change slides the knob and goes on to the
 * AudioManager, or to the session and the platform for vibration. The pause dialog drives the same
 * switches through SwitchAt, so these handlers also serve while this dialog is hidden.
 */
#include "game/ui/ui_settings.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/level/audio_manager.h"
#include "game/level/game_session.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

void UISettings::Init() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
    Wire(accept, this, &UISettings::Accept);
    if (!SwitchAt(kSound) || !SwitchAt(kVibration)) {
        engine::LogError("the settings dialog lacks its sound and vibration switches");
        return;
    }
    // Past the check above both positions exist, so toggleData can be indexed directly.
    WireSwitch(toggleData[kSound].toggle, this, &UISettings::Sound);
    WireSwitch(toggleData[kVibration].toggle, this, &UISettings::Vibrate);
    const GameSession* manager = GameSession::Instance();
    if (!manager) return;
    SwitchAt(kSound)->SetIsOn(manager->Sound());
    SwitchAt(kVibration)->SetIsOn(manager->Vibrate());
}

// Gives null for a position outside the list as well as for an unset switch, so one test covers
// both.
engine::Toggle* UISettings::SwitchAt(int position) const {
    if (position < 0 || position >= static_cast<int>(toggleData.size())) return nullptr;
    return toggleData[position].toggle.get();
}

// Keeps switches set from Init or the pause dialog quiet while this dialog is hidden; only the
// feedback is skipped, not the setting.
void UISettings::PressedWhileShown() {
    if (!object().activeInHierarchy()) return;
    PlayEffect(SFX::ACCEPT);
    PressVibration(engine());
}

void UISettings::Slide(int position, bool on) {
    if (SwitchAt(position)) SlideSwitch(toggleData[position], on, kKnobX, kSlideSeconds, false);
}

void UISettings::Sound(bool active) {
    PressedWhileShown();
    Slide(kSound, active);
    if (AudioManager* sound = AudioManager::Instance()) sound->MuteSound(!active);
}

void UISettings::Vibrate(bool active) {
    // Before the switch changes: turning vibration off still buzzes once, turning it on does not.
    PressedWhileShown();
    Slide(kVibration, active);
    if (GameSession* manager = GameSession::Instance()) manager->SetVibrate(active);
    engine::Platform::SetVibrationEnabled(active);
}

void UISettings::Accept() {
    PressVibration(engine());
    PlayEffect(SFX::ACCEPT);
    if (engine::Animator* animator = anim.get(); animator && animator->HasState("Close"))
        animator->Play("Close");
    // The menu is asked for with a delay of kCloseSeconds, after the "Close" animation has been
    // started.
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::MENU, kCloseSeconds);
}

void UISettings::DisableUI() {
    object().SetActive(false);
}

}  // namespace game
