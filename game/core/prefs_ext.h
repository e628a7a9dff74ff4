// Bool and double preferences in the key-value store: a bool is stored as the integer 1 or 0
// (only 1 reads as true), a double as the shortest text that reads back to the same value.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

class PrefsExt {
public:
    static void SetBool(std::string_view name, bool booleanValue);
    static bool GetBool(std::string_view name);
    static bool GetBool(std::string_view name, bool defaultValue);
    static void SetDouble(std::string_view key, double value);
    static double GetDouble(std::string_view key, double defaultValue);
    static double GetDouble(std::string_view key);

    // Shortest round-trip text with a dot, whatever the locale ("0.1", "2.5", "1e+300").
    static std::string DoubleToString(double target);
    // 0 for an empty text, or for one that is not a number (with a warning).
    static double StringToDouble(std::string_view target);

    // The store of the running engine.
    static engine::KeyValueStore& Store();
};

}  // namespace game
