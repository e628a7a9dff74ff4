#include "game/level/level_controller.h"

#include "game/core/chronos.h"
#include "game/level/finish.h"
#include "game/level/game_session.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"

namespace game {

namespace {

// The first T below root that is staying: a ball destroyed this frame is still in the
// hierarchy until the frame ends, and a reference to it would read as none right after.
template <class T>
T* FirstStaying(const engine::Object& root) {
    for (T* found : root.GetComponentsInChildren<T>()) {
        if (!found->destroyPending() && !found->object().destroyPending()) return found;
    }
    return nullptr;
}

}  // namespace

LevelController* LevelController::Of(const engine::Object& part) {
    return part.GetComponentInParent<LevelController>();
}

void LevelController::Init() {
    playerFollow = FirstStaying<PlayerFollow>(object());
    playerControl = FirstStaying<PlayerControl>(object());
    Finish* marker = FirstStaying<Finish>(object());
    finish = marker ? &marker->object() : nullptr;
    if (GameSession* game = session.get()) ChangeSkin(game->SkinUsed());
}

void LevelController::ChangeSkin(int id) {
    // A stage without a kicker has no ball to swap.
    if (PlayerFollow* kicker = playerFollow.get()) kicker->ChangeSkin(id);
    engine::Ref<LevelController> self = this;
    Chronos::WaitOnSecond(
        [self] {
            if (LevelController* level = self.get()) {
                level->playerControl = FirstStaying<PlayerControl>(level->object());
            }
        },
        0.0f);
}

}  // namespace game
