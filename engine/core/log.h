#pragma once

#include <functional>
#include <string_view>

// Engine-wide logging: every message goes to the console sink (stderr) and to any extra sinks.
// Main thread only. A sink may add or remove sinks (itself included) while it is being called;
// sinks added during a message only see later messages.
namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Sends one message to the console sink and every registered sink.
void Log(LogLevel level, std::string_view text);
void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

// Registers an extra sink; returns the id that removes it. An empty sink is ignored (returns 0).
int AddLogSink(LogSink sink);
// Unregisters a sink; unknown ids are ignored.
void RemoveLogSink(int id);

// Console sink (stderr, "info: "/"warning: "/"error: " prefix): prints at or above this level.
// Default Info.
void SetConsoleLogLevel(LogLevel minimum);
// Switches the console sink on or off (tests switch it off); on at start.
void SetConsoleLogEnabled(bool enabled);

// Lower-case level name used as the console prefix: "info", "warning", "error".
std::string_view LogLevelName(LogLevel level);

}  // namespace engine
