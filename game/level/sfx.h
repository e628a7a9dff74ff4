// Sound-effect and music identifiers. An effect's value indexes the sound manager's clip table.
#pragma once

#include <cstdint>

namespace game {

enum class SFX : int32_t {
    ACCEPT = 0,       // "Accept": a button or toggle pressed, a pause countdown tick
    BUY = 1,          // "Upgrade": an upgrade bought
    COIN = 2,         // "Coin": coins flying into the counter
    DECLINE = 3,      // "Decline": a dialog cancelled
    WIN = 4,          // "Win": the win screen opens
    LOSE = 5,         // "Lose": the lose screen opens
    FINISH = 6,       // "Finish_Cheer": the level is won
    FINISH_HOLE = 7,  // "Finish_Hole_01": the level is won, right after FINISH
    CRASH = 8,        // "Crash": the ball smashes a wall
    STICK = 9,        // "Ball_Collide": a prop sticks to the ball
    KICK = 10,        // "Kick": the kicker kicks the ball
};

// Music tracks. A track's value indexes the sound manager's music table.
enum class BGM : int32_t {
    MENU = 0,  // "Menu": the bright loop under the menus
    PLAY = 1,  // "Play": the driving loop during a run
};

}  // namespace game
