// How far a locked skin is: the wins until the treasure panel offers it. Treasure skins come in
// a fixed order, one every fifth won level: the next is skin T + 1 for the treasure index T (0
// to 4); after it the skins the player still lacks, in turn over 1 to 5 (owned ones are
// skipped). The panel comes on the win that brings the wins since the last treasure to a
// multiple of five; claiming it starts a new count, so each later treasure is five wins on.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace game {

// Wins until the skin is offered, counting from `wins` (WinLevel) with treasure index
// `treasure` and the ownership flags by skin number; none when no treasure will bring it (no
// treasure is left, or the skin is not a treasure skin). A skin owned already, though shown
// locked, opens with the next treasure claimed.
std::optional<int> WinsToUnlock(int skin, int treasure, int wins, std::span<const bool> owned);

// What the shop says about it: "3 MORE WINS TO UNLOCK", "1 MORE WIN TO UNLOCK", or, when no
// treasure will bring it, that none is left to win.
std::string UnlockText(std::optional<int> wins);

}  // namespace game
