/*
 * Turns a PNG held in memory into grey texels through stb_image, whose code is compiled here as
 * static functions with just its PNG reader and no file access.
 */
#include "engine/text/internal/png_decode.h"

#include <limits>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::internal {

bool DecodeGreyPng(std::span<const uint8_t> bytes, GreyImage* out, std::string* error) {
    // stb_image takes the length as an int, so a longer span is refused before the cast below
    // could cut it short.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        *error = "the image file is too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channels, 1);
    if (!pixels) {
        *error = std::string("not a readable PNG image (") + stbi_failure_reason() + ")";
        return false;
    }
    out->width = width;
    out->height = height;
    // The decoder's buffer is copied into the caller's vector and then freed. Width is widened
    // first so the product is computed in size_t.
    out->texels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine::internal
