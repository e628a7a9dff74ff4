// The kicker: runs behind the ball and owns swapping the ball for a skin.
#pragma once

#include "engine/scene/refs.h"

namespace game {

class PlayerFollow : public engine::Component {
public:
    engine::ObjectRef target;  // the ball; none after the kick or a fall

    // Replaces the ball by an instance of skin `id` at the same place.
    void ChangeSkin(int id);
    // Celebrates: plays "Win" on the kicker's animator (the kick animation calls it at its end).
    void StopMove();

protected:
    // Keeps 1 unit behind the ball's centre, plus half of its growth, at height 0.
    void OnUpdate() override;
};

}  // namespace game
