// What the screens share: the feedback of a press (a sound effect, then a 25 ms buzz that the
// vibration switch may silence) and wiring a button to a screen's handler.
#pragma once

#include "engine/scene/engine_services.h"
#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "game/level/sfx.h"

namespace game {

inline constexpr int kPressVibrationMs = 25;

// Plays the effect and vibrates the host's device for a press.
void PressFeedback(engine::EngineServices& host, SFX sfx);
// The two halves, for handlers that give them the other way round.
void PressVibration(engine::EngineServices& host);
void PlayEffect(SFX sfx);

// Calls screen->handler() on every click of the button, while the screen lives.
template <class Screen>
void Wire(const engine::Ref<engine::Button>& button, Screen* screen, void (Screen::*handler)()) {
    engine::Button* control = button.get();
    if (!control) return;
    engine::Ref<Screen> self = screen;
    control->onClick.AddListener([self, handler] {
        if (Screen* at = self.get()) (at->*handler)();
    });
}

}  // namespace game
