/*
 * Gives a press its sound and its buzz; without an AudioManager the sound is skipped, but the
 * vibration is still requested.
 */
#include "game/ui/screen_feedback.h"

#include "engine/platform/platform.h"
#include "game/level/audio_manager.h"

namespace game {

void PressVibration(engine::EngineServices& host) {
    host.platform().Vibrate(kPressVibrationMs);
}

void PlayEffect(SFX sfx) {
    if (AudioManager* sound = AudioManager::Instance()) sound->PlaySFX(sfx);
}

void PressFeedback(engine::EngineServices& host, SFX sfx) {
    PlayEffect(sfx);
    PressVibration(host);
}

}  // namespace game
