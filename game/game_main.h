// Start-up of the game as a program.
#pragma once

#include <iosfwd>

#include "game/game_setup.h"

namespace game {

// Starts the game without a window: start-up, the first level build, then a status line.
int RunHeadlessGame(const ScenarioOptions& options, std::ostream& out);

}  // namespace game
