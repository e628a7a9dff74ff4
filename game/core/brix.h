// The game's log, with a debug switch: Log and LogWarning write only in debug builds (and then
// build the text of their argument only when they write), LogError always writes. Also the
// bool preferences stored as integers 1/0.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"

namespace game {

class Brix {
public:
    // Off, and nothing in the game switches it on; tests and tools may.
    static inline bool isDebugBuild = false;

    template <class T>
    static void Log(const T& value) {
        if (isDebugBuild) engine::LogInfo(ToText(value));
    }
    template <class T>
    static void LogWarning(const T& value) {
        if (isDebugBuild) engine::LogWarning(ToText(value));
    }
    template <class T>
    static void LogError(const T& value) {
        engine::LogError(ToText(value));
    }

    static void SetBool(std::string_view name, bool booleanValue);
    static bool GetBool(std::string_view name);
    static bool GetBool(std::string_view name, bool defaultValue);

    // Text form of any loggable value.
    template <class T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else {
            std::ostringstream text;
            text << value;
            return text.str();
        }
    }
};

}  // namespace game
