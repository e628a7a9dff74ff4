// The ball the player steers. Its rolling, steering and finish behaviour come with level play;
// the game flow already reads and sets its forward speed.
#pragma once

#include "engine/scene/component.h"

namespace game {

class PlayerControl : public engine::Component {
public:
    float speed = 5.0f;  // forward speed in units per second while running
};

}  // namespace game
