// Reads asset JSON text straight into a json value. Shipped templates are plain ASCII with short
// numbers, which a direct reader turns into values far quicker than the general parser; anything
// outside that (escapes it does not know, non-ASCII bytes, long numbers, very deep nesting, and
// every error) is handed to the general parser, so the result is always the one it would give.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::internal {

// The value the text holds; a discarded value when it is not valid JSON.
nlohmann::json ReadJsonText(std::string_view text);

}  // namespace engine::internal
