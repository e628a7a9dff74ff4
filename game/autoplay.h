// The interim way into play, until the screens take over: starts the game the way the start-up
// sequence will (the sound manager's preload, then the game flow's), lets a tap start the run as
// the main menu's play button will, and once a level's finish flow has run (a win advances the
// level, a loss shows the lose state) builds the level now due and waits for the next tap. While
// the app is hidden the game is paused (time scale 0), until the game's own service does that.
// Everything of it lives in this file pair, so it goes in one piece when the screens land.
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Engine;
}

namespace game {

class Autoplay : public engine::Component {
public:
    enum class Phase { StartingUp, WaitingForTap, Playing, NextLevel };

    // Puts the driver on an object of its own at the scene root.
    static Autoplay& Start(engine::Engine& engine);

    Phase phase() const { return phase_; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Routine StartUp();
    engine::Routine BuildNextLevel();
    // The level's ball has set itself up, so the run can start.
    bool LevelReady() const;

    Phase phase_ = Phase::StartingUp;
};

}  // namespace game
