// Shadow box fitting; see shadow_fit.h.
#include "engine/render/internal/shadow_fit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine::render::detail {
namespace {

// How far behind the view (towards the light) casters still count: tall things off screen.
constexpr float kCasterReach = 60.0f;

}  // namespace

ShadowVolume::ShadowVolume(const ShadowView& view, const glm::vec3& lightDirection,
                           const ShadowSettings& settings) {
    const float nearZ = view.nearClip;
    const float farZ = std::max(nearZ + 0.01f, std::min(view.farClip, settings.distance));
    distance_ = farZ;
    // The smallest sphere around the slice of the view from near to far, centred on the view
    // axis. Its size does not change as the camera turns, so shadow edges stay still.
    const float tanHalf = std::tan(glm::radians(view.fieldOfView) * 0.5f);
    const float spread = tanHalf * tanHalf * (1.0f + view.aspect * view.aspect);
    float centreZ = 0.5f * (farZ + nearZ) * (1.0f + spread);
    centreZ = std::min(centreZ, farZ);
    const float radius = std::sqrt((farZ - centreZ) * (farZ - centreZ) + farZ * farZ * spread);
    const glm::vec3 centre = glm::vec3(view.cameraToWorld * glm::vec4(0.0f, 0.0f, centreZ, 1.0f));

    forward_ = lightDirection;
    const glm::vec3 reference =
        std::fabs(forward_.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    right_ = glm::normalize(glm::cross(reference, forward_));
    up_ = glm::cross(forward_, right_);

    // Snapped to whole texels across the light, so moving the camera does not make edges crawl.
    const float texel = 2.0f * radius / static_cast<float>(std::max(settings.mapSize, 1));
    boxCenter_ = {std::floor(glm::dot(right_, centre) / texel) * texel,
                  std::floor(glm::dot(up_, centre) / texel) * texel, glm::dot(forward_, centre)};
    halfSize_ = radius;
    nearZ_ = boxCenter_.z - radius - kCasterReach;
    farZ_ = boxCenter_.z + radius;

    const float depth = farZ_ - nearZ_;
    glm::mat4 m(0.0f);  // columns
    for (int i = 0; i < 3; ++i) {
        m[i][0] = right_[i] / halfSize_;
        m[i][1] = up_[i] / halfSize_;
        m[i][2] = 2.0f * forward_[i] / depth;
    }
    m[3][0] = -boxCenter_.x / halfSize_;
    m[3][1] = -boxCenter_.y / halfSize_;
    m[3][2] = -2.0f * nearZ_ / depth - 1.0f;
    m[3][3] = 1.0f;
    viewProjection_ = m;
}

bool ShadowVolume::Touches(const glm::vec3& center, float radius) const {
    const glm::vec3 at{glm::dot(right_, center), glm::dot(up_, center), glm::dot(forward_, center)};
    const float reach = halfSize_ + radius;
    return std::fabs(at.x - boxCenter_.x) <= reach && std::fabs(at.y - boxCenter_.y) <= reach &&
           at.z >= nearZ_ - radius && at.z <= farZ_ + radius;
}

void ShadowVolume::KeepTouching(const SphereLanes* spheres, size_t count, uint8_t* casts) const {
    const size_t groups = (count + kLaneCount - 1) / kLaneCount;
    for (size_t g = 0; g < groups; ++g) {
        const SphereLanes& s = spheres[g];
#if ROLLKICK_SPHERES_ONE_AT_A_TIME
        for (size_t lane = 0; lane < kLaneCount; ++lane)
            casts[g * kLaneCount + lane] &= Touches(CentreOf(s, lane), s.radius[lane]) ? 1 : 0;
#else
        // As Touches works it out, glm::dot's order included, so the answers agree to the bit.
        const Lanes atX = right_.x * s.x + right_.y * s.y + right_.z * s.z;
        const Lanes atY = up_.x * s.x + up_.y * s.y + up_.z * s.z;
        const Lanes atZ = forward_.x * s.x + forward_.y * s.y + forward_.z * s.z;
        const Lanes reach = halfSize_ + s.radius;
        const LaneMask touches = (AbsoluteLanes(atX - boxCenter_.x) <= reach) &
                                 (AbsoluteLanes(atY - boxCenter_.y) <= reach) &
                                 (atZ >= nearZ_ - s.radius) & (atZ <= farZ_ + s.radius);
        for (size_t lane = 0; lane < kLaneCount; ++lane)
            casts[g * kLaneCount + lane] &= static_cast<uint8_t>(touches[lane] & 1);
#endif
    }
}

}  // namespace engine::render::detail
