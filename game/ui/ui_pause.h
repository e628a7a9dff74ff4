// The pause dialog over a level in play (template "Prefabs/UI/Pause", made under the screens'
// canvas the first time it opens): resume, home, and switches for sound, music and vibration.
//
// Open shows it and stops the game clock (time scale 0); the in-level display's pause button
// calls it by name ("UIPause.Open"), and so does the app being hidden during a run, so that a
// player coming back finds the game waiting. Resume closes the panel and counts "3", "2", "1"
// in real time (a second press starts the count again), then plays on at normal speed. Home
// leaves through the transition to the menu; the dialog goes away by itself once the screens
// have left play.
//
// The switches mirror the settings dialog: sound and vibration drive its switches (whose
// handlers do the muting and the vibration switch), music saves the music flag.
#pragma once

#include <vector>

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/ui/toggle_data.h"

namespace game {

class UIPause : public engine::Component {
public:
    ENGINE_COMPONENT(UIPause, engine::Component)
    static constexpr const char* kTypeName = "UIPause";
    static constexpr const char* kTemplatePath = "Prefabs/UI/Pause";
    static constexpr float kKnobX = 22.5f;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kCountdownStart = 0.5f;
    static constexpr float kCountdownStep = 1.0f;
    static constexpr float kPunch = 0.4f;
    static constexpr float kPunchSeconds = 0.2f;
    // Positions in toggleData.
    static constexpr int kSound = 0;
    static constexpr int kMusic = 1;
    static constexpr int kVibration = 2;

    engine::Ref<engine::Animator> anim;  // looked up on the dialog itself when not set
    engine::Ref<engine::Button> resume;
    engine::Ref<engine::Button> home;
    std::vector<ToggleData> toggleData;  // [kSound], [kMusic], [kVibration]
    engine::Ref<engine::Label> countdown;
    engine::RoutineHandle UnPause;  // the countdown under way

    // Shows the dialog and pauses the game, while a level is in play (the in-level display
    // shown, a run under way and the ball not at the finish yet, no switch or transition
    // pending); returns the dialog, or none when there is nothing to pause.
    static UIPause* Open();
    // The scene's dialog when it is shown; none otherwise.
    static UIPause* Shown(engine::Scene& scene);
    // As above, in the scene of the engine alive now (for callers holding none).
    static UIPause* Shown();

    // Wires the dialog and copies the switches' states from the settings dialog.
    void Init();
    // Closes the panel and counts down to play.
    void Resume();
    void Sound(bool active);
    void Music(bool active);
    void Vibrate(bool active);

protected:
    void OnUpdate() override;

private:
    void Home();
    // Clears the count and stops it.
    void EnableUI();
    engine::Routine UnpauseRoutine();
    void Count(const char* number);
    // Sets the switches to what the settings dialog and the record say.
    void CopySwitches();
    void Mirror(int position, bool active);

    bool wired_ = false;
};

}  // namespace game
