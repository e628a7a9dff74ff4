/*
 * Reads the window and loop flags in one pass over the arguments, working on a copy of the
 * caller's settings that is written back only when everything is valid. Unknown arguments go to
 * the caller's list as they are met, so those before a bad flag are already there when parsing
 * fails.
 */
#include "engine/backends/desktop/desktop_options.h"

#include <charconv>
#include <limits>

namespace engine {

namespace {

// A whole number of decimal digits only (no sign, no spaces) within [1, max].
bool ParseCount(std::string_view text, int max, int* out) {
    int value = 0;
    // The empty test must come first, since front() needs a character.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops without an error at the first non-digit, so "12a" is caught by the end check;
    // a number too big for int sets the error.
    if (error != std::errc() || end != text.data() + text.size()) return false;
    if (value < 1 || value > max) return false;
    *out = value;
    return true;
}

}  // namespace

bool ParseWindowSize(std::string_view text, WindowSize* out) {
    // Splits at the first x: "540x960x2" leaves "960x2" as the height, which is refused.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    WindowSize size;
    if (!ParseCount(text.substr(0, x), kMaxWindowSide, &size.width) ||
        !ParseCount(text.substr(x + 1), kMaxWindowSide, &size.height)) {
        return false;
    }
    *out = size;
    return true;
}

bool ParseDesktopArgs(std::span<const std::string> args, DesktopArgs* out,
                      std::vector<std::string>* rest, std::string* error) {
    DesktopArgs parsed = *out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--window" || arg == "--frames" || arg == "--screenshot";
        // This check keeps the ++i reads below in range. Whatever follows is taken as the value,
        // even another flag.
        if (takesValue && i + 1 == args.size()) return *error = arg + " needs a value", false;
        if (arg == "--window") {
            if (!ParseWindowSize(args[++i], &parsed.window.size))
                return *error = "--window takes WxH, e.g. 540x960, not '" + args[i] + "'", false;
        } else if (arg == "--fullscreen") {
            parsed.window.fullscreen = true;
        } else if (arg == "--frames") {
            if (!ParseCount(args[++i], std::numeric_limits<int>::max(), &parsed.frames))
                return *error = "--frames takes a count of at least 1, not '" + args[i] + "'",
                       false;
        } else if (arg == "--screenshot") {
            parsed.screenshot = args[++i];
            if (parsed.screenshot.empty()) return *error = "--screenshot needs a file name", false;
        } else {
            rest->push_back(arg);
        }
    }
    // Tested after the loop so the two flags may come in either order.
    if (!parsed.screenshot.empty() && parsed.frames == 0)
        return *error = "--screenshot needs --frames N (the frame to save)", false;
    *out = std::move(parsed);
    return true;
}

}  // namespace engine
