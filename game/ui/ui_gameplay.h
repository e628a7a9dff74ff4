// The display over a level in play (screen "Gameplay", state INGAME): the level number, a bar
// of the way to the finish, a home button that abandons the level; on the very first play a
// tutorial panel instead, whose button starts the run. PLACEHOLDER layout: the screen's art is
// still to be made; the behaviour is in place.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"

namespace game {

class UIGameplay : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIGameplay";

    engine::Ref<engine::Button> home;
    engine::Ref<engine::Button> skipTutorial;
    engine::Ref<engine::UiImage> fill;  // progress towards the finish
    engine::Ref<engine::Label> lvl;
    engine::ObjectRef ingame;    // the group shown during normal play
    engine::ObjectRef tutorial;  // the tutorial panel

    // Shows the play group or the tutorial panel, and the level number.
    void EnableUI();

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Home();
    void SkipTutorial();
    void ShowTutorial(bool shown);
};

}  // namespace game
