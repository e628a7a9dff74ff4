// A picture read back from the renderer: 8-bit RGBA, top row first, and PNG files of it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    // The pixel at column x, row y (0 = top); {0, 0, 0, 0} outside the picture.
    std::array<uint8_t, 4> Pixel(int x, int y) const;
};

// Writes the image as a PNG file; false (with *error) when it is empty or cannot be written.
bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error);

}  // namespace engine
