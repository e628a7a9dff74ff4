// Files held in memory under their paths: the web page has no file system, so its data file's
// files and the ones it fetches later live here, and the whole-file reads find them first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Holds the bytes as the file at `path` (replacing one held there before).
void HoldFile(std::string path, std::vector<uint8_t> bytes);

// The held file at `path`, or null when none is held there.
const std::vector<uint8_t>* HeldFile(std::string_view path);

// Holds every file of a bundle under `folder` ("folder/relative path"). A bundle is the line
// "rollkick-files 1", then a line "SIZE PATH" for each file, an empty line, and the files'
// bytes one after the other in that order. False (with *error, and nothing held) when the
// bundle is not one.
bool HoldBundle(std::span<const uint8_t> bundle, std::string_view folder, std::string* error);

}  // namespace engine
