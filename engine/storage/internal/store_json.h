#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/store_backend.h"

// JSON text <-> store entries, used by FileBackend.
namespace engine::store_json {

// The entries as a JSON object text.
std::string Serialize(const std::map<std::string, StoreValue>& entries);

// Parses a JSON object whose values are all 32-bit integers or texts. On failure returns nullopt
// and puts the reason in *error.
std::optional<std::map<std::string, StoreValue>> Parse(std::string_view text, std::string* error);

}  // namespace engine::store_json
