/*
 * Marks a cell's skin as owned and then saves, so the stored flags include it; without a session
 * or with an unknown skin number nothing changes.
 */
#include "game/ui/skin_button.h"

#include <string>

#include "engine/core/log.h"
#include "game/level/game_session.h"

namespace game {

void SkinButton::UnlockSkin() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    if (skinID < 0 || skinID >= GameSession::kSkinCount) {
        engine::LogWarning("a skin cell for skin " + std::to_string(skinID) +
                           ", which the game does not have, unlocks nothing");
        return;
    }
    manager->skinBought[skinID] = true;
    manager->SaveSkinBought();
}

}  // namespace game
