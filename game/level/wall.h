// A breakable wall of the finish run: its bricks are frozen until the ball crosses the wall's
// trigger, then the ball carries them away (losing the momentum they take), they scatter, the
// multiplier label goes and confetti bursts beside the wall.
#pragma once

#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/scene/refs.h"

namespace game {

class LevelController;

class Wall : public engine::Component {
public:
    ENGINE_COMPONENT(Wall, engine::Component)
    std::vector<engine::Ref<engine::Rigidbody>> rb;  // the wall's pieces
    engine::ObjectRef multiplier;                    // the wall's label

    bool broken() const { return broken_; }
    // The bricks' total mass.
    float mass() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Break(engine::Rigidbody* ball);
    static constexpr float kBurstSideways = 4.0f;  // units per second, on top of the ball's speed
    static constexpr float kBurstUpwards = 3.0f;
    static constexpr float kBurstForwards = 2.0f;
    bool broken_ = false;
    engine::Ref<LevelController> level_;  // the level the wall stands in; its confetti stays there
};

}  // namespace game
