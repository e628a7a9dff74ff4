// Decodes a PNG file's bytes to one 8-bit channel (colour images are turned to grey).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::internal {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> texels;  // rows from the top
};

// False (with *error) when the bytes are not a PNG image the decoder can read.
bool DecodeGreyPng(std::span<const uint8_t> bytes, GreyImage* out, std::string* error);

}  // namespace engine::internal
