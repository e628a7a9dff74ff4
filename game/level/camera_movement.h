// The camera rig that follows the ball. Following and the finish views come with level play;
// a level build already resets it to the run view and the base field of view.
#pragma once

#include "engine/scene/component.h"

namespace game {

class CameraMovement : public engine::Component {
public:
    bool followBall = true;
    bool isFinish = false;

    // Back to the run view with the level's starting field of view.
    void ResetCamera();
};

}  // namespace game
