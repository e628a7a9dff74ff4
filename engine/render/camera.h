// The scene camera: a vertical field of view and clip planes; its aspect follows the screen.
// It looks along its object's forward axis (+z) with +y up and +x to the right of the picture.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
public:
    ENGINE_COMPONENT(Camera, Component)
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // Moves where the picture is taken from off the object's position, along the camera's own
    // axes (x right, y up, z forward), without moving the object: a shake that leaves whatever
    // places the camera (and what rides on it) undisturbed.
    glm::vec3 viewOffset{0.0f};

    // Where the picture is taken from: the object's position moved by viewOffset.
    glm::vec3 viewPosition() const;

    // Width over height of the screen the camera draws to.
    float aspect() const;

    // World to camera space (x right, y up, z forward) from viewPosition(); the object's scale is
    // left out.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space for a picture of this aspect (OpenGL's -1..1 depth range).
    glm::mat4 ProjectionMatrix(float aspect) const;
    // Whether the field of view (0..180), clip planes (0 < near < far) and aspect can make a
    // picture.
    bool CanProject(float aspect) const;
};

}  // namespace engine
