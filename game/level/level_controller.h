// The root of every stage: finds the level's kicker, ball and finish marker and applies the
// chosen ball skin. The game's course hands it the game in play when it places the stage; the
// level's parts (ball, kicker, walls) reach the game through it.
#pragma once

#include "engine/scene/refs.h"

namespace game {

class GameSession;
class PlayerFollow;
class PlayerControl;

class LevelController : public engine::Component {
public:
    ENGINE_COMPONENT(LevelController, engine::Component)
    engine::Ref<PlayerFollow> playerFollow;
    engine::Ref<PlayerControl> playerControl;
    engine::ObjectRef finish;
    // The game this level is played in; set by the game's course as it places the stage.
    engine::Ref<GameSession> session;

    // The level that `part` belongs to (the nearest root at or above it); none outside a level.
    static LevelController* Of(const engine::Object& part);

    // Finds the level's parts below this root, then applies the saved skin.
    void Init();
    // Swaps the ball for skin `id`; the ball controller is looked up again a frame later, once
    // the old ball is gone.
    void ChangeSkin(int id);
};

}  // namespace game
