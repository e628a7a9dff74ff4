#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/store_backend.h"

// JSON text <-> store entries, used by FileBackend (one object) and LocalStorageBackend (one
// value per item).
namespace engine::store_json {

// The entries as a JSON object text.
std::string Serialize(const std::map<std::string, StoreValue>& entries);

// A parsed object: the entries that could be kept, and the keys whose values could not.
struct ParsedEntries {
    std::map<std::string, StoreValue> entries;
    std::vector<std::string> dropped;  // values that are neither a 32-bit integer nor a text
};

// Parses a JSON object, keeping every value that is a 32-bit integer or a text and naming the
// others in dropped. Returns nullopt, with the reason in *error, when the text is no JSON object.
std::optional<ParsedEntries> Parse(std::string_view text, std::string* error);

// One value as JSON text: 42 or "text". Bytes that are not UTF-8 become U+FFFD.
std::string SerializeValue(const StoreValue& value);
// A JSON 32-bit integer or text; nullopt for anything else.
std::optional<StoreValue> ParseValue(std::string_view text);

}  // namespace engine::store_json
