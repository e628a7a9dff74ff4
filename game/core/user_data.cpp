#include "game/core/user_data.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "game/core/prefs_ext.h"

namespace game {

namespace {

// Each field of the record with its stored name and its range, in stored order. Data is a
// UserData, const or not.
template <class Data, class Visitor>
void VisitFields(Data& data, Visitor&& visit) {
#define ROLLKICK_VISIT_FIELD(Type, member, Property, initial, range) \
    visit(#member, data.member, UserData::range);
    ROLLKICK_RECORD_FIELDS(ROLLKICK_VISIT_FIELD)
#undef ROLLKICK_VISIT_FIELD
}

template <class T>
bool ReadField(const nlohmann::json& value, T& field) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) return false;
        field = value.get<bool>();
    } else {
        // Unsigned numbers past the signed range would read back wrapped.
        if (!value.is_number_integer()) return false;
        if (value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX) return false;
        auto number = value.get<long long>();
        if (number < INT32_MIN || number > INT32_MAX) return false;
        field = static_cast<int>(number);
    }
    return true;
}

// Parses the record's text into data; false when it is not a JSON object. Counts the fields of
// the wrong type, which keep their defaults.
bool ReadRecord(const std::string& text, UserData& data, int& wrongTyped) {
    // As a view, like every JSON text the game parses: the web build keeps one parser.
    nlohmann::json json =
        nlohmann::json::parse(std::string_view(text), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return false;
    UserData read;
    read.pendingReward = data.pendingReward;
    read.pendingWin = data.pendingWin;
    VisitFields(read, [&](const char* name, auto& field, const RecordValueRange&) {
        auto it = json.find(name);
        if (it != json.end() && !ReadField(*it, field)) {
            ++wrongTyped;
            engine::LogWarning(std::string("saved record field '") + name +
                               "' has the wrong type; using the default");
        }
    });
    data = read;
    return true;
}

// Brings value into range, warning when it changes it; whether it did.
bool RepairValue(const char* name, int& value, const RecordValueRange& range) {
    if ((value >= range.low && value <= range.high) || value == range.alsoValid) return false;
    const int now = range.fallback.value_or(value < range.low ? range.low : range.high);
    engine::LogWarning(std::string("saved record field '") + name + "' is out of range (" +
                       std::to_string(value) + "); using " + std::to_string(now));
    value = now;
    return true;
}

// The first of "_data_unreadable", "_data_unreadable.1", ... that holds nothing yet.
std::string FreeAsideKey(const engine::KeyValueStore& store) {
    std::string key = UserData::kUnreadableKey;
    for (int copy = 1; store.HasKey(key); ++copy)
        key = std::string(UserData::kUnreadableKey) + "." + std::to_string(copy);
    return key;
}

// Keeps a stored value of the record aside, never over an earlier copy; where it went.
std::string KeepAside(engine::KeyValueStore& store, const engine::StoreValue& value) {
    const std::string key = FreeAsideKey(store);
    if (const int* number = std::get_if<int>(&value))
        store.SetInt(key, *number);
    else
        store.SetString(key, std::get<std::string>(value));
    return key;
}

// The pending reward as stored: 0 when there is none, or when the key holds a text.
int ReadPendingReward(const engine::KeyValueStore& store, bool& unreadable) {
    const auto& entries = store.Entries();
    const auto it = entries.find(UserData::kPendingRewardKey);
    if (it == entries.end()) return 0;
    if (const int* coins = std::get_if<int>(&it->second)) return *coins;
    unreadable = true;
    engine::LogWarning(std::string("the saved '") + UserData::kPendingRewardKey +
                       "' is not a number; dropping it");
    return 0;
}

}  // namespace

std::string UserData::ToJson() const {
    nlohmann::ordered_json json;
    VisitFields(*this, [&](const char* name, const auto& field, const RecordValueRange&) {
        json[name] = field;
    });
    return json.dump();
}

bool UserData::FromJson(const std::string& text) {
    int wrongTyped = 0;
    return ReadRecord(text, *this, wrongTyped);
}

std::vector<std::string> UserData::Repair() {
    std::vector<std::string> repaired;
    VisitFields(*this, [&](const char* name, auto& field, const RecordValueRange& range) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
            if (RepairValue(name, field, range)) repaired.emplace_back(name);
        }
    });
    if (RepairValue("pendingReward", pendingReward, kFromZero))
        repaired.emplace_back("pendingReward");
    return repaired;
}

void UserData::Save() const {
    engine::KeyValueStore& store = PrefsExt::Store();
    store.SetString(kKey, ToJson());
    if (pendingReward > 0)
        store.SetInt(kPendingRewardKey, pendingReward);
    else
        store.DeleteKey(kPendingRewardKey);
    if (pendingWin)
        store.SetInt(kPendingWinKey, 1);
    else
        store.DeleteKey(kPendingWinKey);
    store.Flush();
}

UserData UserData::Load() {
    engine::KeyValueStore& store = PrefsExt::Store();
    UserData data;
    bool pendingUnreadable = false;
    data.pendingReward = ReadPendingReward(store, pendingUnreadable);
    data.pendingWin = store.GetInt(kPendingWinKey, 0) == 1;
    const auto& entries = store.Entries();
    const auto stored = entries.find(kKey);
    const std::string* text =
        stored == entries.end() ? nullptr : std::get_if<std::string>(&stored->second);
    bool keepAside = false;
    if (stored != entries.end() && !text) {
        engine::LogWarning("the saved record is a number, not a text; starting from the defaults");
        keepAside = true;
    } else if (text && !text->empty()) {
        int wrongTyped = 0;
        if (!ReadRecord(*text, data, wrongTyped)) {
            engine::LogWarning("the saved record is not readable; starting from the defaults");
            keepAside = true;
        }
        keepAside = keepAside || wrongTyped > 0;
    }
    const std::vector<std::string> repaired = data.Repair();
    // The pending reward is a key of its own: its repair leaves the record's text as it was.
    const bool textRepaired =
        text && std::any_of(repaired.begin(), repaired.end(),
                            [](const std::string& name) { return name != "pendingReward"; });
    const bool recordRepaired = keepAside || textRepaired;
    if (recordRepaired) {
        // The next save replaces "_data": this copy stays, for recovery by hand.
        const std::string aside = KeepAside(store, stored->second);
        engine::LogWarning("the saved record was repaired; what was stored is kept under " + aside);
    }
    if (recordRepaired || !repaired.empty() || pendingUnreadable) data.Save();
    return data;
}

}  // namespace game
