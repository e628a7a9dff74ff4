// rollkick: the game in a window. `rollkick sim ...` runs a scenario headless and `rollkick bot
// ...` plays stages headless (see the README).
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/operations.h"
#include "game/game_main.h"
#include "game/sim/bot/bot.h"
#include "game/sim/scenario_runner.h"

#if ROLLKICK_WITH_GL
#include "engine/backends/gl/gl_backend.h"
#endif
#if ROLLKICK_WITH_WINDOW
#include "game/desktop_game.h"
#endif

namespace {

// Goes to standard error after a bad command line, and to standard output when help is asked for.
constexpr const char* kUsage =
    "usage: rollkick [--store DIR] [--assets DIR] [--window WxH] [--fullscreen] [--frames N "
    "[--screenshot FILE]] [--autoplay]\n"
    "       rollkick sim [--store DIR] [--assets DIR] [--fps N] [--width W --height H] [--seed N] "
    "SCRIPT\n"
    "SCRIPT is a file of commands, or - for standard input.\n"
    "       rollkick bot [--stages A-B] [--fps N] [--upgrades SPEED,SIZE,WEIGHT] "
    "[--policy collect|straight|off] [--seed N] [--width W --height H] [--assets DIR]\n";

// Reads "--name value" pairs; false (with a message) on anything it does not know.
bool ParseOptions(int argc, char** argv, int first, game::ScenarioOptions& options,
                  std::string* script) {
    // Starts at `first` to skip the program name and, for sim, the command word. Options already
    // read stay set when a later one fails, so callers must give up on false.
    for (int i = first; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument as an integer and moves past it. If it is missing or does not
        // parse, the chain below falls through to the error branch, which still names the flag
        // because `arg` was taken beforehand.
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
            // Also reached by a second script name, and by any bare word when the caller passes no
            // `script`.
            std::cerr << "rollkick: unexpected argument '" << arg << "'\n" << kUsage;
            return false;
        }
    }
    return true;
}

// Returns 2 for a command line it cannot use; otherwise the scenario's own result becomes the exit
// code.
int RunSim(int argc, char** argv) {
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
#if ROLLKICK_WITH_GL
    // Hands over the function itself, not a backend, so nothing is created at this point.
    options.pictureBackend = engine::CreateHeadlessGlBackend;
#endif
    std::string script;
    if (!ParseOptions(argc, argv, 2, options, &script)) return 2;
    if (script.empty()) {
        std::cerr << "rollkick sim: no script given\n" << kUsage;
        return 2;
    }
    // The lone dash reads commands from standard input, so a scenario can be piped in.
    if (script == "-") return game::RunScenario(options, std::cin, std::cout, std::cerr);
    std::error_code ec;
    std::ifstream file;
    if (!std::filesystem::is_directory(script, ec)) file.open(script);
    if (!file) {
        std::cerr << "rollkick sim: cannot read " << script << '\n';
        return 2;
    }
    return game::RunScenario(options, file, std::cout, std::cerr);
}

// "A-B" or "A" into a stage range.
bool ParseStages(std::string_view text, game::bot::BotOptions& options) {
    // Without a dash the whole text serves as both ends: "4" gives stages 4 to 4, while "2-6"
    // gives 2 to 6. The order of the two ends is not checked here.
    const size_t dash = text.find('-');
    const std::string first(text.substr(0, dash));
    const std::string last(dash == std::string_view::npos ? text : text.substr(dash + 1));
    return engine::Operations::Parse(first, options.firstStage) &&
           engine::Operations::Parse(last, options.lastStage);
}

// "SPEED,SIZE,WEIGHT" upgrade levels.
bool ParseUpgrades(std::string_view text, game::bot::BotOptions& options) {
    // The order of these pointers is the order of the numbers in the text.
    int* levels[] = {&options.upgradeSpeed, &options.upgradeSize, &options.upgradeWeight};
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        // The first two numbers must be followed by a comma and the third must not. "1,2" fails at
        // the second number for want of a comma, and "1,2,3,4" fails at the third because one is
        // left over.
        if ((i < 2) == (comma == std::string_view::npos)) return false;
        if (!engine::Operations::Parse(std::string(text.substr(0, comma)), *levels[i]))
            return false;
        // Drops the number just read together with its comma.
        text = i < 2 ? text.substr(comma + 1) : std::string_view();
    }
    return true;
}

// Every bot option takes exactly one value. The loop looks at the value without stepping over it,
// lets the matching branch judge it, and moves on only once it has been accepted.
int RunBotCommand(int argc, char** argv) {
    game::bot::BotOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        const std::string_view value = hasValue ? std::string_view(argv[i + 1]) : "";
        int number = 0;
        // Tried for every option up front, so the numeric branches need just one test. The others
        // ignore the result and read the text.
        const bool isNumber = hasValue && engine::Operations::Parse(std::string(value), number);
        bool ok = hasValue;
        if (arg == "--stages") {
            ok = ok && ParseStages(value, options);
        } else if (arg == "--fps") {
            // The comma expression stores the number and yields true, and the && keeps it from
            // running when the value is not a number. The branches below use the same form.
            ok = isNumber && (options.fps = number, true);
        } else if (arg == "--upgrades") {
            ok = ok && ParseUpgrades(value, options);
        } else if (arg == "--policy") {
            const auto policy = game::bot::PolicyFromName(value);
            // An unknown policy name gives an empty result, which turns into the error below.
            ok = ok && policy && (options.policy = *policy, true);
        } else if (arg == "--seed") {
            ok = isNumber && (options.seed = static_cast<uint64_t>(number), true);
        } else if (arg == "--width") {
            ok = isNumber && (options.width = number, true);
        } else if (arg == "--height") {
            ok = isNumber && (options.height = number, true);
        } else if (arg == "--assets") {
            ok = ok && (options.assetsFolder = std::string(value), true);
        } else {
            // An unknown option fails even when a value follows it.
            ok = false;
        }
        if (!ok) {
            std::cerr << "rollkick bot: bad argument '" << arg << "'\n" << kUsage;
            return 2;
        }
        // Steps over the value; the loop's own increment then reaches the next option.
        ++i;
    }
    return game::bot::RunBot(options, std::cout, std::cerr);
}

#if ROLLKICK_WITH_WINDOW
// The game in a window: the window's flags first, then the game's own.
int RunWindowed(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    game::DesktopGameOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
    std::vector<std::string> rest;
    std::string error;
    // Takes out the window's own flags and leaves the others in `rest`, so a flag is unknown only
    // after both passes have turned it down.
    if (!engine::ParseDesktopArgs(args, &options.desktop, &rest, &error)) {
        std::cerr << "rollkick: " << error << '\n' << kUsage;
        return 2;
    }
    // "--store" or "--assets" as the last word has no value and ends up in the error branch.
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& arg = rest[i];
        if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--store" && i + 1 < rest.size()) {
            options.storeFolder = rest[++i];
        } else if (arg == "--assets" && i + 1 < rest.size()) {
            options.assetsFolder = rest[++i];
        } else {
            std::cerr << "rollkick: unexpected argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    return game::RunDesktopGame(options, std::cout, std::cerr);
}
#endif

}  // namespace

// The command words and the help flags count only as the first argument. They are tested before
// the option parsers run, which would otherwise meet them as arguments of their own.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "sim") == 0) return RunSim(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "bot") == 0) return RunBotCommand(argc, argv);
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << kUsage;
        return 0;
    }
#if ROLLKICK_WITH_WINDOW
    return RunWindowed(argc, argv);
#else
    // Built without a window: start-up and the first level, headless.
    game::ScenarioOptions options;
    options.assetsFolder = ROLLKICK_DEFAULT_ASSETS;
    // Passing no script makes any bare word an error, as this mode has no commands to read.
    if (!ParseOptions(argc, argv, 1, options, nullptr)) return 2;
    return game::RunHeadlessGame(options, std::cout);
#endif
}
