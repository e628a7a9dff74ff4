/*
 * Finds a level's kicker, ball and finish among its objects, then has the kicker swap the ball for
 * the saved skin. Init must look up playerFollow before it calls ChangeSkin, which works through
 * that link.
 */
#include "game/core/level_controller.h"

#include "game/core/chronos.h"
#include "game/core/game_manager.h"
#include "game/level/finish.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"

namespace game {

void LevelController::Init() {
    playerFollow = object().GetComponentInChildren<PlayerFollow>();
    playerControl = object().GetComponentInChildren<PlayerControl>();
    Finish* marker = object().GetComponentInChildren<Finish>();
    finish = marker ? &marker->object() : nullptr;
    if (GameManager* manager = GameManager::Instance()) ChangeSkin(manager->SkinUsed());
}

void LevelController::ChangeSkin(int id) {
    // A stage without a kicker has no ball to swap.
    if (PlayerFollow* kicker = playerFollow.get()) kicker->ChangeSkin(id);
    // The swap leaves playerControl naming the old ball, so the link is looked up again through
    // Chronos after a zero delay; the Ref covers a level destroyed by then.
    engine::Ref<LevelController> self = this;
    Chronos::WaitOnSecond(
        [self] {
            if (LevelController* level = self.get()) {
                level->playerControl = level->object().GetComponentInChildren<PlayerControl>();
            }
        },
        0.0f);
}

}  // namespace game
