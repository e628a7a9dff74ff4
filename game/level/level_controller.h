// The root of every stage: finds the level's kicker, ball and finish marker and applies the
// chosen ball skin.
#pragma once

#include "engine/scene/refs.h"

namespace game {

class PlayerFollow;
class PlayerControl;

class LevelController : public engine::Component {
public:
    ENGINE_COMPONENT(LevelController, engine::Component)
    engine::Ref<PlayerFollow> playerFollow;
    engine::Ref<PlayerControl> playerControl;
    engine::ObjectRef finish;

    // Finds the level's parts below this root, then applies the saved skin.
    void Init();
    // Swaps the ball for skin `id`; the ball controller is looked up again a frame later, once
    // the old ball is gone.
    void ChangeSkin(int id);
};

}  // namespace game
