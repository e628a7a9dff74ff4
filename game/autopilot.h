// A finger for checks of the game in a window (`rollkick --autoplay`): it keeps the game's loop
// going by itself, pressing the controls the loop needs the way a player would. When one of
// them (the main menu's Play, the tutorial's start, a result screen's continue) has been shown
// and taking presses for a moment, so its screen has come in, it goes down on the control's
// centre and comes up there a frame later, through the UI's own hit-testing, as the scenario
// runner's `tap` does. It never steers: the ball runs straight.
#pragma once

#include <array>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/scene/refs.h"

namespace engine {
class Engine;
class Selectable;
}  // namespace engine

namespace game {

class Autopilot : public engine::Component {
public:
    ENGINE_COMPONENT(Autopilot, engine::Component)
    // The controls it presses, by the scenario runner's paths; the first one shown is taken.
    static constexpr std::array<const char*, 4> kControls = {"MainMenu/Play", "Gameplay/Start",
                                                             "Win/Continue", "Lose/Continue"};
    // Real seconds a control is shown, taking presses, before the finger goes down on it.
    static constexpr double kSettleSeconds = 0.5;
    // The finger's touch id: the window's mouse is 0.
    static constexpr int kFinger = 1;

    // Puts it on an object of its own at the scene root.
    static Autopilot& Add(engine::Engine& engine);

    int presses() const { return presses_; }
    // The path of the control pressed last; empty before the first press.
    const std::string& lastPressed() const { return lastPressed_; }

protected:
    void OnUpdate() override;

private:
    // The control to press now, if one is shown and free to take a press; sets *path.
    engine::Selectable* Wanted(std::string* path);

    engine::Ref<engine::Selectable> seen_;  // the control waited on
    double seenSince_ = 0.0;                // real time it has been shown from
    std::optional<glm::vec2> down_;         // where the finger is down, until it comes up
    int presses_ = 0;
    std::string lastPressed_;
};

}  // namespace game
