// rollkick: the game. `rollkick sim ...` runs a scenario headless (see the README).
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/app/operations.h"
#include "game/game_main.h"
#include "game/sim/scenario_runner.h"

#if ROLLKICK_WITH_GL
#include "engine/render/gl/gl_backend.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: rollkick [--store DIR] [--assets DIR]\n"
    "       rollkick sim [--store DIR] [--assets DIR] [--fps N] [--width W --height H] [--seed N] "
    "SCRIPT\n"
    "SCRIPT is a file of commands, or - for standard input.\n";

// Reads "--name value" pairs; false (with a message) on anything it does not know.
bool ParseOptions(int argc, char** argv, int first, game::ScenarioOptions& options,
                  std::string* script) {
    for (int i = first; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](int& out) {
            return i + 1 < argc && engine::Operations::Parse(argv[++i], out);
        };
        int number = 0;
        if (arg == "--store" && i + 1 < argc) {
            options.storeFolder = argv[++i];
        } else if (arg == "--assets" && i + 1 < argc) {
            options.assetsFolder = argv[++i];
        } else if (arg == "--fps" && value(number)) {
            options.fps = number;
        } else if (arg == "--width" && value(number)) {
            options.width = number;
        } else if (arg == "--height" && value(number)) {
            options.height = number;
        } else if (arg == "--seed" && value(number)) {
            options.seed = static_cast<uint64_t>(number);
        } else if (script && script->empty() && (arg == "-" || !arg.starts_with("--"))) {
            *script = std::string(arg);
        } else {
            std::cerr << "rollkick: unexpected argument '" << arg << "'\n" << kUsage;
            return false;
        }
    }
    return true;
}

int RunSim(int argc, char** argv) {
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
#if ROLLKICK_WITH_GL
    options.pictureBackend = engine::CreateHeadlessGlBackend;
#endif
    std::string script;
    if (!ParseOptions(argc, argv, 2, options, &script)) return 2;
    if (script.empty()) {
        std::cerr << "rollkick sim: no script given\n" << kUsage;
        return 2;
    }
    if (script == "-") return game::RunScenario(options, std::cin, std::cout, std::cerr);
    std::ifstream file(script);
    if (!file) {
        std::cerr << "rollkick sim: cannot read " << script << '\n';
        return 2;
    }
    return game::RunScenario(options, file, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return RunSim(argc, argv);
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
    if (!ParseOptions(argc, argv, 1, options, nullptr)) return 2;
    return game::RunHeadlessGame(options, std::cout);
}
