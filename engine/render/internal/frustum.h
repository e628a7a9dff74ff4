// The view's frustum as six planes, and whether a bounding sphere reaches into it: the culling
// shared by meshes, particles and world text.
#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render::detail {

using FrustumPlanes = std::array<glm::vec4, 6>;

// The six planes of a view-projection's frustum, pointing inwards (xyz normal, w offset).
FrustumPlanes PlanesOf(const glm::mat4& viewProjection);
// True when a sphere of that centre and radius is at least partly inside all six planes.
bool SphereInFrustum(const FrustumPlanes& planes, const glm::vec3& centre, float radius);

}  // namespace engine::render::detail
