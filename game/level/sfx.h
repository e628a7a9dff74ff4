// TEMP STUB (not committed)
#pragma once
namespace game {
enum class SFX : int {
    ACCEPT,
    BUY,
    COIN,
    DECLINE,
    WIN,
    LOSE,
    FINISH,
    FINISH_HOLE,
    CRASH,
    STICK,
    KICK
};
}
