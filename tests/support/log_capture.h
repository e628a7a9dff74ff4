// Collects the engine's log while it lives, with the console kept quiet, so tests can check what
// was warned about.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace test_support {

class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };

    LogCapture() {
        engine::SetConsoleLogEnabled(false);
        sink_ = engine::AddLogSink([this](engine::LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
            if (level != engine::LogLevel::Info) messages.emplace_back(text);
        });
    }
    ~LogCapture() {
        engine::RemoveLogSink(sink_);
        engine::SetConsoleLogEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Warnings and errors, in the order they came.
    std::vector<std::string> messages;

    const std::vector<Line>& lines() const { return lines_; }
    void Clear() {
        lines_.clear();
        messages.clear();
    }
    // Lines at this level whose text holds `part`.
    int Count(engine::LogLevel level, std::string_view part = "") const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
            return l.level == level && l.text.find(part) != std::string::npos;
        }));
    }
    int Warnings(std::string_view part = "") const { return Count(engine::LogLevel::Warning, part); }
    int Errors(std::string_view part = "") const { return Count(engine::LogLevel::Error, part); }

private:
    std::vector<Line> lines_;
    int sink_ = 0;
};

}  // namespace test_support
