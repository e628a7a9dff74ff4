/*
 * Converts store entries to and from JSON text, as a whole object or one value at a time. Both
 * parsing functions go through ToStoreValue, which holds the single rule for what a store can
 * keep. The parser is told not to throw, so malformed text comes back as a discarded document and
 * is turned into nullopt.
 */
#include "engine/storage/internal/store_json.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine::store_json {
namespace {

using Json = nlohmann::json;

// 2147483647 is kept and 2147483648 is turned down; 3.0, true, null, arrays and objects reach the
// last return.
std::optional<StoreValue> ToStoreValue(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) {
        // Unsigned numbers above int64 range would wrap in get<int64_t>; check them apart.
        if (value.is_number_unsigned() &&
            value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        const int64_t number = value.get<int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    return std::nullopt;
}

}  // namespace

std::string Serialize(const std::map<std::string, StoreValue>& entries) {
    Json object = Json::object();
    for (const auto& entry : entries) {
        Json& slot = object[entry.first];
        // Assigns the type the variant holds, so an int becomes a JSON number and a text a quoted
        // string, and Parse can restore the same type.
        std::visit([&slot](const auto& v) { slot = v; }, entry.second);
    }
    return object.dump(2) + "\n";
}

std::optional<ParsedEntries> Parse(std::string_view text, std::string* error) {
    const Json document = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        *error = "not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    ParsedEntries parsed;
    for (const auto& [key, value] : document.items()) {
        auto converted = ToStoreValue(value);
        // An unusable value does not fail the parse: {"coins": 120, "ratio": 0.5} gives the entry
        // coins and lists ratio in dropped.
        if (converted) {
            parsed.entries.emplace(key, std::move(*converted));
        } else {
            parsed.dropped.push_back(key);
        }
    }
    return parsed;
}

std::string SerializeValue(const StoreValue& value) {
    Json json;
    std::visit([&json](const auto& v) { json = v; }, value);
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<StoreValue> ParseValue(std::string_view text) {
    const Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return ToStoreValue(value);
}

}  // namespace engine::store_json
