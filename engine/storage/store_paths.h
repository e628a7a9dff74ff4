#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Name of the preferences file inside the store folder.
inline constexpr std::string_view kStoreFileName = "prefs.json";

// The desktop folder for the game's saved data: $XDG_DATA_HOME/rollkick when that is set to an
// absolute path, else $HOME/.local/share/rollkick, else "rollkick" under the working folder.
std::filesystem::path DefaultStoreFolder();

// DefaultStoreFolder() / kStoreFileName.
std::filesystem::path DefaultStoreFile();

}  // namespace engine
