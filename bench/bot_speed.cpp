// Headless play speed: the bot plays whole levels through the real game flow on one core, and
// the game time played is compared with the wall-clock time it took.
// `bot_speed [FIRST LAST [FPS]]` (default stages 1-50 at 60 frames per second).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/sim/bot/bot.h"

int main(int argc, char** argv) {
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    game::bot::BotOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
    if (argc >= 3) {
        options.firstStage = std::atoi(argv[1]);
        options.lastStage = std::atoi(argv[2]);
    }
    if (argc >= 4) options.fps = std::atoi(argv[3]);
    std::ostringstream out, err;
    if (game::bot::RunBot(options, out, err) != 0) {
        std::fputs(err.str().c_str(), stderr);
        return 2;
    }
    std::istringstream lines(out.str());
    double gameSeconds = 0.0, stageMs = 0.0, slowest = 0.0;
    int levels = 0;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json entry = nlohmann::json::parse(line);
        if (entry.contains("summary")) continue;
        const double seconds = entry["levelSeconds"].get<double>();
        const double ms = entry["ms"].get<double>();
        gameSeconds += seconds;
        stageMs += ms;
        slowest = std::max(slowest, ms);
        ++levels;
    }
    std::printf("levels %d at %d fps: %.1f s of play in %.1f ms of wall-clock time\n", levels,
                options.fps, gameSeconds, stageMs);
    std::printf("mean %.2f ms per level (slowest %.2f ms, build included), %.0fx real time\n",
                stageMs / std::max(levels, 1), slowest, gameSeconds * 1000.0 / stageMs);
    return 0;
}
