#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/store_backend.h"

// JSON text <-> store entries, used by FileBackend (one object) and LocalStorageBackend (one
// value per item).
namespace engine::store_json {

// The entries as a JSON object text.
std::string Serialize(const std::map<std::string, StoreValue>& entries);

// Parses a JSON object whose values are all 32-bit integers or texts. On failure returns nullopt
// and puts the reason in *error.
std::optional<std::map<std::string, StoreValue>> Parse(std::string_view text, std::string* error);

// One value as JSON text: 42 or "text". Bytes that are not UTF-8 become U+FFFD.
std::string SerializeValue(const StoreValue& value);
// A JSON 32-bit integer or text; nullopt for anything else.
std::optional<StoreValue> ParseValue(std::string_view text);

}  // namespace engine::store_json
