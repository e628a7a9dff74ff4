// Runs the game headless on the deterministic clock, driven by a script of one command per line
// (see the README for the commands and the dump format).
#pragma once

#include <iosfwd>

#include "game/game_setup.h"

namespace game {

// Exit status: 0 when every line ran, 2 at the first wrong line ("line N: ..." on err).
int RunScenario(const ScenarioOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err);

}  // namespace game
