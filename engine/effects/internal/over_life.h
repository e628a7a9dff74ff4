// Sampling of the colour and size keys over a particle's life.
#pragma once

#include <vector>

#include "engine/effects/particle_system_def.h"

namespace engine::effects::detail {

// The gradient at life fraction t (0 birth, 1 death); white when there are no keys.
glm::vec4 SampleColor(const std::vector<ColorKey>& keys, float t);
// The size curve at life fraction t; 1 when there are no keys.
float SampleSize(const std::vector<SizeKey>& keys, float t);

}  // namespace engine::effects::detail
