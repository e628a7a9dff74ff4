// Where a new particle starts and which way it heads, drawn for each emitter shape.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/random.h"
#include "engine/effects/particle_system_def.h"

namespace engine::effects::detail {

struct Emission {
    glm::vec3 position{0.0f};               // in the emitter's frame
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // unit, in the emitter's frame
};

// A uniform point on the unit sphere.
glm::vec3 RandomUnitVector(Random& random);
// A start point and direction for the def's shape.
Emission SampleShape(const ParticleSystemDef& def, Random& random);

}  // namespace engine::effects::detail
