// The game in a desktop window: the desktop platform, the game's scene (its screen controller
// starts the game up and its screens drive it) and saved record, and the frame loop. The
// frame-rate check is armed when the session's first run starts, so it measures frames of play.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "engine/backends/desktop/desktop_options.h"

namespace game {

struct DesktopGameOptions {
    std::optional<std::filesystem::path> storeFolder;  // none: the user's data folder
    std::filesystem::path assetsFolder;
    bool autoplay = false;  // a finger of the game's own presses the loop's controls (for checks)
    engine::DesktopArgs desktop;
};

// Plays until the window closes or the game quits. With desktop.frames set, ends after that many
// frames and prints one line of JSON to `out`: frames, seconds, the time to the first frame in
// the window, frame times (all frames and frames of play), the renderer, the level and the ball,
// the kicks and level results of the session, the screen state, the autoplay's presses, and
// resident memory. 0 on success; 1 (with a message
// on `err`) without a window, a scene or a screenshot that could be saved.
int RunDesktopGame(const DesktopGameOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
