// One TrueType font read with stb_truetype: glyph look-up, metrics and distance-field bitmaps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace font_baker {

// A glyph rendered as distances, with its metrics in pixels at the baking size.
struct BakedGlyph {
    int codePoint = 0;
    float advance = 0;
    int bearingX = 0;  // left edge of the bitmap from the pen
    int bearingY = 0;  // top edge of the bitmap above the baseline
    int width = 0;     // 0 for glyphs with no outline (space)
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, row by row from the top
    int atlasX = 0;
    int atlasY = 0;
};

struct LineMetrics {
    float ascender = 0;   // above the baseline, positive
    float descender = 0;  // below the baseline, negative
    float lineGap = 0;
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Reads the font file; false with *error when it cannot be read or is not a TrueType font.
    bool Load(const std::filesystem::path& file, std::string* error);

    bool HasGlyph(int codePoint) const;
    // Metrics for glyphs emPixels tall per em.
    LineMetrics Metrics(float emPixels) const;
    // The glyph as distances with spread texels of room around the outline.
    BakedGlyph Render(int codePoint, float emPixels, int spread) const;
    // Extra advance between two glyphs in pixels (negative pulls them together).
    float Kerning(int first, int second, float emPixels) const;

private:
    struct Info;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Info> info_;
};

}  // namespace font_baker
