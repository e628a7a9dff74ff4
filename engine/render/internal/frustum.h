// The view's frustum as six planes, and whether a bounding sphere reaches into it: the culling
// shared by meshes, particles and world text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/internal/sphere_lanes.h"

namespace engine::render::detail {

using FrustumPlanes = std::array<glm::vec4, 6>;

// The six planes of a view-projection's frustum, pointing inwards (xyz normal, w offset).
FrustumPlanes PlanesOf(const glm::mat4& viewProjection);
// True when a sphere of that centre and radius is at least partly inside all six planes.
bool SphereInFrustum(const FrustumPlanes& planes, const glm::vec3& centre, float radius);
// SphereInFrustum for each of `count` spheres into seen[i] (1 or 0), the same answers four at a
// time: a frame tests every mesh. seen has room for whole groups of four.
void SpheresInFrustum(const FrustumPlanes& planes, const SphereLanes* spheres, size_t count,
                      uint8_t* seen);

}  // namespace engine::render::detail
