#include "game/core/user_data.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "game/core/prefs_ext.h"

namespace game {

namespace {

// Each field with its stored name, in declared order; one table for writing and reading.
template <class Visitor>
void VisitFields(UserData& data, Visitor&& visit) {
    visit("sound", data.sound);
    visit("vibrate", data.vibrate);
    visit("BGM", data.BGM);
    visit("tutorial", data.tutorial);
    visit("skinUsed", data.skinUsed);
    visit("totalSkin", data.totalSkin);
    visit("treasureSkin", data.treasureSkin);
    visit("level", data.level);
    visit("winLevel", data.winLevel);
    visit("money", data.money);
    visit("upgradeSpeed", data.upgradeSpeed);
    visit("upgradeSize", data.upgradeSize);
    visit("upgradeWeight", data.upgradeWeight);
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

}  // namespace

std::string UserData::ToJson() const {
    nlohmann::ordered_json json;
    VisitFields(const_cast<UserData&>(*this),
                [&](const char* name, auto& field) { json[name] = field; });
    return json.dump();
}

bool UserData::FromJson(const std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return false;
    UserData read;
    VisitFields(read, [&](const char* name, auto& field) {
        auto it = json.find(name);
        if (it != json.end() && !ReadField(*it, field)) {
            engine::LogWarning(std::string("saved record field '") + name +
                               "' has the wrong type; using the default");
        }
    });
    *this = read;
    return true;
}

void UserData::Save() const {
    engine::KeyValueStore& store = PrefsExt::Store();
    store.SetString(kKey, ToJson());
    store.Flush();
}

UserData UserData::Load() {
    engine::KeyValueStore& store = PrefsExt::Store();
    UserData data;
    const std::string text = store.GetString(kKey, "");
    if (text.empty()) return data;
    if (!data.FromJson(text)) {
        // Keep the damaged text: the next save replaces "_data", this copy stays for recovery.
        engine::LogWarning(
            "the saved record is not readable; starting from the defaults and keeping the old text "
            "under " +
            std::string(kUnreadableKey));
        store.SetString(kUnreadableKey, text);
        store.Flush();
    }
    return data;
}

}  // namespace game
