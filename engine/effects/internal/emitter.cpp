// Emitter shapes; see emitter.h.
#include "engine/effects/internal/emitter.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine::effects::detail {
namespace {

// Turns uniform random numbers into start points and headings spread evenly over a ball, cone or
// box. SampleShape picks the branch from the def, and the point and ball shapes build on
// RandomUnitVector. The number of calls to Value depends on the shape: two for a point, three for
// a ball or box, four for a cone. Changing that number or the order shifts every later draw of a
// seeded run.
constexpr float kTwoPi = 6.28318530718f;
constexpr float kDegrees = 0.0174532925f;

// Inside a ball: along a uniform direction, at a radius that fills the volume evenly.
Emission InBall(float radius, Random& random, bool upperHalf) {
    glm::vec3 d = RandomUnitVector(random);
    if (upperHalf) d.y = std::fabs(d.y);
    // Volume grows with the cube of the radius, so the cube root is needed: a draw of 0.125 lands
    // at half the radius. Without it points would crowd at the centre.
    const float r = radius * std::cbrt(random.Value());
    return {d * r, d};
}

Emission InCone(float radius, float angleDegrees, Random& random) {
    // Directions spread evenly over the cap within the angle of +y.
    const float cosTheta = 1.0f - random.Value() * (1.0f - std::cos(angleDegrees * kDegrees));
    // Rounding can push the difference just below zero, and the clamp keeps the root from giving
    // NaN.
    const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = kTwoPi * random.Value();
    const glm::vec3 direction{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    // Start points spread evenly over the disc.
    const float rho = radius * std::sqrt(random.Value());
    // A second angle, separate from phi, so a particle's heading is unrelated to where on the disc
    // it starts.
    const float psi = kTwoPi * random.Value();
    return {{rho * std::cos(psi), 0.0f, rho * std::sin(psi)}, direction};
}

Emission InBox(const glm::vec3& size, Random& random) {
    const float x = random.Value() - 0.5f;
    const float y = random.Value() - 0.5f;
    const float z = random.Value() - 0.5f;
    return {glm::vec3{x, y, z} * size, {0.0f, 1.0f, 0.0f}};
}

}  // namespace

glm::vec3 RandomUnitVector(Random& random) {
    const float z = 2.0f * random.Value() - 1.0f;
    const float phi = kTwoPi * random.Value();
    // Bands of equal height on a sphere have equal area, so a uniform z with a uniform angle gives
    // no clustering at the poles.
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Emission SampleShape(const ParticleSystemDef& def, Random& random) {
    switch (def.shape) {
        case EmitterShape::Point:
            return {glm::vec3{0.0f}, RandomUnitVector(random)};
        case EmitterShape::Sphere:
            return InBall(def.radius, random, false);
        case EmitterShape::Hemisphere:
            return InBall(def.radius, random, true);
        case EmitterShape::Cone:
            return InCone(def.radius, def.coneAngle, random);
        case EmitterShape::Box:
            return InBox(def.boxSize, random);
    }
    // Reached only by a value outside the enum, which ShapeProblem refuses; the result is the
    // origin heading along +y.
    return {};
}

}  // namespace engine::effects::detail
