// Reading and checking an animation set's JSON (the format is described in animation_set.h).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class AnimationSet;
}

namespace engine::internal {

// Fills an empty set; false with *error ("at states/Run/tracks/0/keys/2: ...") when invalid.
bool ParseAnimationSet(const nlohmann::json& data, AnimationSet* out, std::string* error);

}  // namespace engine::internal
