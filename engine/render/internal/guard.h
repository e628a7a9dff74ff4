// The single gate for bad input to the renderer's components and settings: a refused value is
// logged once as "render: <what> refused: <reason>" and the target keeps its old value.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

namespace engine::render::detail {

// Returns ok; logs the refusal when it is false.
bool Accept(bool ok, std::string_view what, std::string_view reason);

bool IsFinite(const glm::vec3& v);
// Every channel a finite number in 0..1.
bool IsUnitColour(const glm::vec3& colour);

}  // namespace engine::render::detail
