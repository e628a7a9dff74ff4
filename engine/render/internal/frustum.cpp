/*
 * Tests bounding spheres against a view's frustum. PlanesOf turns a view-projection matrix into
 * six inward planes, which both tests take; the bulk test gives the same answers as the single
 * one, a group of spheres at a time.
 */
#include "engine/render/internal/frustum.h"

#include <glm/geometric.hpp>

namespace engine::render::detail {

FrustumPlanes PlanesOf(const glm::mat4& m) {
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    FrustumPlanes planes = {row3 + row0, row3 - row0, row3 + row1,
                            row3 - row1, row3 + row2, row3 - row2};
    // Unit normals make the dot product a distance in world units, which the tests can compare
    // with a radius.
    for (glm::vec4& p : planes)
        p /= glm::length(glm::vec3(p));
    return planes;
}

bool SphereInFrustum(const FrustumPlanes& planes, const glm::vec3& centre, float radius) {
    for (const glm::vec4& p : planes) {
        // A sphere is out only when wholly behind one plane; at distance -2 with radius 3 it still
        // reaches in.
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

void SpheresInFrustum(const FrustumPlanes& planes, const SphereLanes* spheres, size_t count,
                      uint8_t* seen) {
    // Rounded up, so five spheres in groups of four write eight bytes to seen.
    const size_t groups = (count + kLaneCount - 1) / kLaneCount;
    for (size_t g = 0; g < groups; ++g) {
        const SphereLanes& s = spheres[g];
#if ROLLKICK_SPHERES_ONE_AT_A_TIME
        for (size_t lane = 0; lane < kLaneCount; ++lane)
            seen[g * kLaneCount + lane] =
                SphereInFrustum(planes, CentreOf(s, lane), s.radius[lane]);
#else
        const Lanes reach = -s.radius;
        // All bits set means inside; each plane can only clear lanes.
        LaneMask inside = {-1, -1, -1, -1};
        // Summed in glm::dot's order, so every answer is SphereInFrustum's to the bit.
        for (const glm::vec4& p : planes)
            inside &= ~(p.x * s.x + p.y * s.y + p.z * s.z + p.w < reach);
        for (size_t lane = 0; lane < kLaneCount; ++lane)
            seen[g * kLaneCount + lane] = static_cast<uint8_t>(inside[lane] & 1);
#endif
    }
}

}  // namespace engine::render::detail
