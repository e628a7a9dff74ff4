// Reading and checking an animation set's JSON (the format is described in animation_set.h).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class AnimatableProperties;
class AnimationSet;
class Operations;
}  // namespace engine

namespace engine::internal {

// Fills an empty set; false with *error ("at states/Run/tracks/0/keys/2: ...") when invalid.
// Event calls must name operations of the given table, float tracks properties of the given
// registry.
bool ParseAnimationSet(const nlohmann::json& data, const Operations& operations,
                       const AnimatableProperties& properties, AnimationSet* out,
                       std::string* error);

}  // namespace engine::internal
