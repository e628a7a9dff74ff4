// Picture access and PNG writing; the PNG encoder is stb_image_write, compiled here only.
#include "engine/render/image.h"

#include "engine/core/whole_file.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

// Receives encoded bytes from stb_image_write; `context` is the vector WritePng passed along.
// Appending keeps the output whole however many pieces it comes in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::array<uint8_t, 4> Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Widened before multiplying, so a large picture does not overflow int. In a picture 10 wide,
    // column 3 of row 2 starts at byte (2 * 10 + 3) * 4 = 92.
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

bool WritePng(const Image& image, const std::filesystem::path& file, std::string* error) {
    // The encoder trusts the sizes it is given, so a buffer that does not match them exactly is
    // refused before it is read.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        return *error = "no picture to write", false;
    }
    std::vector<uint8_t> encoded;
    // Encoded in memory first, so a failure here leaves the file untouched. Rows are packed
    // without padding, hence a stride of width * 4.
    if (!stbi_write_png_to_func(AppendBytes, &encoded, image.width, image.height, 4,
                                image.rgba.data(), image.width * 4)) {
        return *error = "the picture could not be encoded", false;
    }
    if (!WriteWholeFile(file, encoded.data(), encoded.size())) {
        return *error = "cannot write " + file.string(), false;
    }
    return true;
}

}  // namespace engine
