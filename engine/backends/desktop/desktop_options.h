// The desktop game's command-line flags that belong to the window and its frame loop:
//
//   --window WxH        window size in screen coordinates (default 540x960, portrait)
//   --fullscreen        the primary monitor at its current video mode
//   --frames N          run N frames, then end (for checks; default: until the window closes)
//   --screenshot FILE   with --frames: save the window's last frame as a PNG before ending
//
// Other arguments are left, in order, for the game to read.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/desktop/desktop_platform.h"

namespace engine {

struct DesktopArgs {
    DesktopDef window;
    int frames = 0;  // 0: until the window closes
    std::filesystem::path screenshot;
};

// "WxH" with both sides whole numbers from 1 to kMaxWindowSide; false for anything else.
bool ParseWindowSize(std::string_view text, WindowSize* out);

// Reads the flags above into *out and appends every other argument to *rest. False (with
// *error) for a flag without its value, a bad value, or --screenshot without --frames.
bool ParseDesktopArgs(std::span<const std::string> args, DesktopArgs* out,
                      std::vector<std::string>* rest, std::string* error);

}  // namespace engine
