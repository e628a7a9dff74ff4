#include "game/ui/screen_feedback.h"

#include "engine/app/engine.h"
#include "game/level/audio_manager.h"

namespace game {

void PressVibration() {
    if (engine::Engine* host = engine::Engine::Current())
        host->platform().Vibrate(kPressVibrationMs);
}

void PlayEffect(SFX sfx) {
    if (AudioManager* sound = AudioManager::Instance()) sound->PlaySFX(sfx);
}

void PressFeedback(SFX sfx) {
    PlayEffect(sfx);
    PressVibration();
}

}  // namespace game
