// The scene camera: a vertical field of view and clip planes; its aspect follows the screen.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    // Width over height of the screen the camera draws to.
    float aspect() const;
};

}  // namespace engine
