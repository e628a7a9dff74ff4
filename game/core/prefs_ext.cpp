#include "game/core/prefs_ext.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"
#include "game/core/brix.h"

namespace game {

engine::KeyValueStore& PrefsExt::Store() {
    return engine::Engine::Current()->store();
}

void PrefsExt::SetBool(std::string_view name, bool booleanValue) {
    Store().SetInt(name, booleanValue ? 1 : 0);
}

bool PrefsExt::GetBool(std::string_view name) {
    return Store().GetInt(name, 0) == 1;
}

bool PrefsExt::GetBool(std::string_view name, bool defaultValue) {
    return Store().HasKey(name) ? Store().GetInt(name, 0) == 1 : defaultValue;
}

void PrefsExt::SetDouble(std::string_view key, double value) {
    Store().SetString(key, DoubleToString(value));
}

double PrefsExt::GetDouble(std::string_view key, double defaultValue) {
    return StringToDouble(Store().GetString(key, DoubleToString(defaultValue)));
}

double PrefsExt::GetDouble(std::string_view key) {
    return GetDouble(key, 0.0);
}

std::string PrefsExt::DoubleToString(double target) {
    // to_chars without a precision gives the shortest text that parses back to the same double,
    // and never uses the locale's decimal separator.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, target);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

double PrefsExt::StringToDouble(std::string_view target) {
    if (target.empty()) return 0.0;
    double value = 0.0;
    const char* first = target.data();
    const char* last = first + target.size();
    if (*first == '+') ++first;  // from_chars refuses a leading plus that other writers produce
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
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
