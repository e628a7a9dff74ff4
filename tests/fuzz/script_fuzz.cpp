// Random runner scripts: the game started headless on an in-memory store and driven by the
// script's commands, as `rollkick sim` does. Each input is kept short: scripts over a few KB are
// skipped, and a script stops before the line that would take it past a few seconds of frames
// (`frames` and `wait` allow a day and an hour, far too long for a fuzzing run).
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/operations.h"
#include "game/sim/scenario_runner.h"

namespace {

constexpr size_t kMaxInputBytes = 4 * 1024;
constexpr int kFps = 60;
// Frames one input may run in all: three seconds of game at 60 a second, past the start-up to
// the main menu (a `timescale` stretches the game time they cover).
constexpr double kFrameBudget = 180.0;

// The words of a line as the runner splits them: up to a '#', on white space.
std::vector<std::string> WordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line.substr(0, line.find('#')));
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// About how many frames the line runs; a line the runner refuses runs none.
double FramesOf(const std::vector<std::string>& words) {
    if (words.empty()) return 0.0;
    if (words[0] == "tap") return 2.0;
    if (words.size() != 2) return 0.0;
    if (words[0] == "frames") {
        int count = 0;
        return engine::Operations::Parse(words[1], count) ? std::max(count, 0) : 0.0;
    }
    if (words[0] == "wait") {
        double seconds = 0.0;
        if (!engine::Operations::Parse(words[1], seconds) || !(seconds >= 0.0)) return 0.0;
        return std::ceil(std::min(seconds, 1e9) * kFps) + 1.0;
    }
    return 0.0;
}

// The script up to the first line that would run past the frame budget.
std::string WithinBudget(const std::string& script) {
    std::istringstream in(script);
    std::string kept;
    double frames = 0.0;
    for (std::string line; std::getline(in, line);) {
        frames += FramesOf(WordsOf(line));
        if (frames > kFrameBudget) break;
        kept += line;
        kept += '\n';
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::SetConsoleLogEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInputBytes) return -1;
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_ASSETS_DIR;
    options.fps = kFps;
    std::istringstream script(WithinBudget(std::string(reinterpret_cast<const char*>(data), size)));
    std::ostringstream out, err;
    game::RunScenario(options, script, out, err);
    return 0;
}
