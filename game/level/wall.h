// A breakable wall of the finish run: its bricks are frozen until the ball crosses the wall's
// trigger, then they scatter, the multiplier label goes and confetti bursts beside the wall.
#pragma once

#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/scene/refs.h"

namespace game {

class Wall : public engine::Component {
public:
    std::vector<engine::Ref<engine::Rigidbody>> rb;  // the wall's pieces
    engine::ObjectRef multiplier;                    // the wall's label

    bool broken() const { return broken_; }

protected:
    void OnStart() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Break();
    bool broken_ = false;
};

}  // namespace game
