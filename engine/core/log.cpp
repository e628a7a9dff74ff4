/*
 * Sends each message to stderr first and then to the registered sinks in the order they were
 * added. A single function-local state holds the sink list, the next id and the console settings,
 * so it exists from the first call on, whichever function makes it. The console's level and switch
 * affect stderr alone; the other sinks receive messages of every level.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    std::shared_ptr<LogSink>
        sink;  // shared so a sink removed mid-call stays alive until it returns
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    LogLevel consoleMinimum = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

bool IsRegistered(int id) {
    const auto& sinks = State().sinks;
    return std::any_of(sinks.begin(), sinks.end(), [id](const SinkEntry& e) { return e.id == id; });
}

void WriteToConsole(LogLevel level, std::string_view text) {
    const LogState& state = State();
    // Levels compare in the order they are declared, so a minimum of Warning drops Info and lets
    // Warning and Error through.
    if (!state.consoleEnabled || level < state.consoleMinimum) return;
    const std::string_view name = LogLevelName(level);
    // A string_view need not end in a null character, so the precision gives printf the length.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(text.size()), text.data());
}

}  // namespace

void Log(LogLevel level, std::string_view text) {
    WriteToConsole(level, text);
    // Iterate over a snapshot: sinks may add or remove sinks while being called.
    const std::vector<SinkEntry> snapshot = State().sinks;
    for (const SinkEntry& entry : snapshot) {
        // The snapshot still lists a sink that an earlier one removed during this message; asking
        // the current list skips it.
        if (IsRegistered(entry.id)) (*entry.sink)(level, text);
    }
}

void LogInfo(std::string_view text) {
    Log(LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
    Log(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    Log(LogLevel::Error, text);
}

int AddLogSink(LogSink sink) {
    if (!sink) return 0;
    LogState& state = State();
    // Ids count up from 1 and a removed one is not handed out again, which leaves 0 free to mean
    // that nothing was registered.
    const int id = state.nextId++;
    state.sinks.push_back({id, std::make_shared<LogSink>(std::move(sink))});
    return id;
}

void RemoveLogSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void SetConsoleLogLevel(LogLevel minimum) {
    State().consoleMinimum = minimum;
}
void SetConsoleLogEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "unknown";
}

}  // namespace engine
