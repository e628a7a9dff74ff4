/*
 * Reads and writes bool and double preferences through the running engine's key-value store, which
 * knows only integers and text. Bools pass through as integers, and doubles go through
 * DoubleToString on the way in and StringToDouble on the way out. Nothing is cached here, so each
 * call looks the store up again and needs a live engine. The Brix functions forward to the same
 * code and therefore share the same keys.
 */
#include "game/core/prefs_ext.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/storage/key_value_store.h"
#include "game/core/brix.h"
#include "game/core/running_engine.h"

namespace game {

engine::KeyValueStore& PrefsExt::Store() {
    return RunningEngine()->store();
}

void PrefsExt::SetBool(std::string_view name, bool booleanValue) {
    Store().SetInt(name, booleanValue ? 1 : 0);
}

bool PrefsExt::GetBool(std::string_view name) {
    return Store().GetInt(name, 0) == 1;
}

// The default applies only when the key is absent: a stored 2 reads as false even if defaultValue
// is true.
bool PrefsExt::GetBool(std::string_view name, bool defaultValue) {
    return Store().HasKey(name) ? Store().GetInt(name, 0) == 1 : defaultValue;
}

void PrefsExt::SetDouble(std::string_view key, double value) {
    Store().SetString(key, DoubleToString(value));
}

// An absent key sends the default through text and back. A stored text that is not a number gives
// 0, not defaultValue.
double PrefsExt::GetDouble(std::string_view key, double defaultValue) {
    return StringToDouble(Store().GetString(key, DoubleToString(defaultValue)));
}

double PrefsExt::GetDouble(std::string_view key) {
    return GetDouble(key, 0.0);
}

std::string PrefsExt::DoubleToString(double target) {
    return engine::ShortestText(target);
}

double PrefsExt::StringToDouble(std::string_view target) {
    // Checked first because front() needs at least one character.
    if (target.empty()) return 0.0;
    // Other writers may put a plus sign in front; it means nothing.
    std::string_view digits = target.front() == '+' ? target.substr(1) : target;
    double value = 0.0;
    if (!engine::ParseNumber(digits, value)) {
        engine::LogWarning("preference text '" + std::string(target) +
                           "' is not a number; reading 0");
        return 0.0;
    }
    return value;
}

void Brix::SetBool(std::string_view name, bool booleanValue) {
    PrefsExt::SetBool(name, booleanValue);
}
bool Brix::GetBool(std::string_view name) {
    return PrefsExt::GetBool(name);
}
bool Brix::GetBool(std::string_view name, bool defaultValue) {
    return PrefsExt::GetBool(name, defaultValue);
}

}  // namespace game
