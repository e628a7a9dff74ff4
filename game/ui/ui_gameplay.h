// The display over a level in play (screen "Gameplay", state INGAME): the level number, a bar
// of the way to the finish, a home button that abandons the level and a pause button; on the
// very first play a tutorial panel instead, whose button starts the run.
//
// Pause opens the pause dialog through its registered operation (kOpenPauseDialog) and stops
// game time;
// the dialog's own countdown starts it again. Without a dialog to open the game goes on and a
// warning says why; when the dialog declines (an operation answering false: nothing in play to
// pause) the game goes on too.
//
// Once the ball has reached the finish or the level has been reported, home and pause take no
// presses until the next run: the finish flow pays the level and moves on by itself.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"

namespace game {

class UIGameplay : public engine::Component {
public:
    ENGINE_COMPONENT(UIGameplay, engine::Component)
    static constexpr const char* kTypeName = "UIGameplay";
    static constexpr const char* kOpenPauseDialog = "UIPause.Open";

    engine::Ref<engine::Button> home;
    engine::Ref<engine::Button> skipTutorial;
    engine::Ref<engine::UiImage> fill;  // progress towards the finish
    engine::Ref<engine::Label> lvl;
    engine::ObjectRef ingame;    // the group shown during normal play
    engine::ObjectRef tutorial;  // the tutorial panel
    engine::Ref<engine::Button> pause;

    // Shows the play group or the tutorial panel, and the level number.
    void EnableUI();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Home();
    void SkipTutorial();
    void Pause();
    bool OpenPauseDialog();
    void ShowTutorial(bool shown);
    // Lets home and pause take presses, or not.
    void OfferWayOut(bool offered);
};

}  // namespace game
