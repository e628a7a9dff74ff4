// The desktop game's stand-in for the screens, until they take over: starts the game up (the
// sound effects, then the game's own start-up with the first level), starts a run on a click the
// way the main menu will, and once a level's finish flow has run builds the next level (the same
// one after a loss) and waits for the next click. The back key while waiting quits. This file
// and its test go as a whole when the screens drive the game.
//
//   StartingUp --level built--> WaitingForClick --click--> Playing --level reported-->
//   Finishing --finish flow done--> Building --level built--> WaitingForClick
#pragma once

#include "engine/scene/component.h"

namespace engine {
class Engine;
}

namespace game {

class DesktopAutoplay : public engine::Component {
public:
    enum class Phase { StartingUp, WaitingForClick, Playing, Finishing, Building, Quit };

    // Clicks by itself, in the middle of the screen, whenever a level is ready (for checks).
    bool autoClick = false;

    Phase phase() const { return phase_; }
    int runsStarted() const { return runsStarted_; }

protected:
    void OnStart() override;

private:
    engine::Routine Drive();
    // Until the level being built has its ball ready to run.
    engine::Routine WaitForLevel(engine::RoutineHandle build);
    // Until a click (a press and release) or the back key; false for the back key.
    engine::Routine WaitForClick(bool* clicked);
    void StartRun();
    bool LevelReady() const;

    Phase phase_ = Phase::StartingUp;
    int runsStarted_ = 0;
};

// Puts the driver on an object of its own in the engine's scene; it starts on the next frame.
DesktopAutoplay& AddDesktopAutoplay(engine::Engine& engine, bool autoClick);

}  // namespace game
