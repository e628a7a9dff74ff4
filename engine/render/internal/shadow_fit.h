// Where the shadow map looks: an orthographic box along the light, fitted around the part of the
// camera's view within the shadow distance, stretched back towards the light so that casters
// outside the view still cast into it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/internal/sphere_lanes.h"

#include "engine/render/render_settings.h"

namespace engine::render::detail {

struct ShadowView {
    float fieldOfView = 60.0f;  // vertical, degrees
    float aspect = 1.0f;
    float nearClip = 0.3f;
    float farClip = 100.0f;
    glm::mat4 cameraToWorld{1.0f};  // unscaled
};

class ShadowVolume {
public:
    // lightDirection: the way the light travels (unit length).
    ShadowVolume(const ShadowView& view, const glm::vec3& lightDirection,
                 const ShadowSettings& settings);

    // World to the shadow map's clip space.
    const glm::mat4& viewProjection() const { return viewProjection_; }
    // Whether a sphere can cast a shadow into the box.
    bool Touches(const glm::vec3& center, float radius) const;
    // Clears casts[i] for each of `count` spheres that Touches would refuse, four at a time.
    // casts has room for whole groups of four.
    void KeepTouching(const SphereLanes* spheres, size_t count, uint8_t* casts) const;
    float distance() const { return distance_; }

private:
    glm::vec3 right_{1, 0, 0};
    glm::vec3 up_{0, 1, 0};
    glm::vec3 forward_{0, 0, 1};
    glm::vec3 boxCenter_{0.0f};  // in light space
    float halfSize_ = 1.0f;
    float nearZ_ = 0.0f;
    float farZ_ = 1.0f;
    float distance_ = 0.0f;
    glm::mat4 viewProjection_{1.0f};
};

}  // namespace engine::render::detail
