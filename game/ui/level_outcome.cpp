#include "game/ui/level_outcome.h"

#include "engine/app/engine.h"
#include "game/level/game_session.h"
#include "game/level/player_control.h"

namespace game {

bool LevelOutcomeDecided() {
    const GameSession* manager = GameSession::Instance();
    if (!manager) return false;
    // A report made before the ball saw the run start still has its flow to finish.
    if (manager->engine().routines().IsRunning(manager->IFinishGame)) return true;
    const LevelController* level = manager->LevelController.get();
    const PlayerControl* ball = level ? level->playerControl.get() : nullptr;
    if (!ball) return false;
    const PlayerControl::State state = ball->state();
    return state != PlayerControl::State::Idle && state != PlayerControl::State::Running;
}

}  // namespace game
