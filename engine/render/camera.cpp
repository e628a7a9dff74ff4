/*
 * Turns the camera's fields and its object's transform into the matrices a renderer needs.
 */
#include "engine/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/platform.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

float Camera::aspect() const {
    const Platform& platform = engine().platform();
    const int height = platform.ScreenHeight();
    // A 1920 x 1080 screen gives about 1.78; a screen without height gives 1 instead of a division
    // by zero.
    return height > 0 ? static_cast<float>(platform.ScreenWidth()) / static_cast<float>(height)
                      : 1.0f;
}

glm::vec3 Camera::viewPosition() const {
    if (viewOffset == glm::vec3(0.0f)) return transform().position();
    // The rotation is normalized because a quaternion off unit length would also stretch the
    // offset. With the object at (5, 0, 0) turned 90 degrees about y, an offset of (0, 0, 1) gives
    // (6, 0, 0).
    return transform().position() + glm::normalize(transform().rotation()) * viewOffset;
}

glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), viewPosition()) *
                             glm::mat4_cast(glm::normalize(transform().rotation()));
    // `placed` takes camera space to the world, rotation first and then position; the view is the
    // way back.
    return glm::inverse(placed);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Left-handed: camera space keeps +z forward and +x to the right of the picture.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

bool Camera::CanProject(float aspect) const {
    // The finite checks also turn away NaN. Both ends of the field of view are excluded because
    // the projection divides by the tangent of half the angle, which is 0 at 0 degrees and has no
    // bound at 180.
    return std::isfinite(fieldOfView) && fieldOfView > 0.0f && fieldOfView < 180.0f &&
           std::isfinite(nearClip) && std::isfinite(farClip) && nearClip > 0.0f &&
           farClip > nearClip && std::isfinite(aspect) && aspect > 0.0f;
}

}  // namespace engine
