// The game's state as one JSON object: what the scenario runner's `dump` prints and what the web
// page's test hook returns (the README lists the fields).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/sim/feedback_dump.h"

namespace engine {
class Engine;
}

namespace game {

// The dump as one line of JSON text, whatever bytes its texts hold.
std::string DumpText(const nlohmann::ordered_json& dump);

class GameDump {
public:
    // Collects the warnings and errors logged from now on, for the dumps' `log`.
    GameDump();
    ~GameDump();
    GameDump(const GameDump&) = delete;
    GameDump& operator=(const GameDump&) = delete;

    // The state now; `log`, `sounds` and `vibrations` hold what happened since the previous call.
    nlohmann::ordered_json Take(engine::Engine& engine);

private:
    struct LoggedLine {
        engine::LogLevel level;
        std::string text;
    };
    nlohmann::ordered_json TakeLog();

    std::vector<LoggedLine> log_;
    int sink_ = 0;
    FeedbackDump feedback_;
};

// {"drawCalls", "triangles", "width", "height", "renderScale"} of the last drawn frame.
nlohmann::ordered_json RenderJson(engine::Engine& engine);

}  // namespace game
