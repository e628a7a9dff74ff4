// The single gate for bad particle-system input: settings from code and from data files are
// checked through here, and a refusal logs one warning. Relies on engine/core/log.h.
#pragma once

#include <string>
#include <string_view>

#include "engine/effects/particle_system_def.h"

namespace engine::effects::detail {

// Returns ok; when it is false, logs "effects: <call> refused: <reason>" once.
bool Accept(bool ok, std::string_view call, std::string_view reason);

// What is wrong with a definition, naming the setting; empty when it can be used as it is.
std::string FindProblem(const ParticleSystemDef& def);

// Most live particles a system may hold: storage for them is made up front.
inline constexpr int kMaxParticlesLimit = 100000;

}  // namespace engine::effects::detail
