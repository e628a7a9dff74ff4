/*
 * Reads a font through stb_truetype. Load keeps the whole file in bytes_ and sets up the stb font
 * record, which the other methods then query, so they need a Load that succeeded. The record
 * points into bytes_ instead of copying it, so the bytes must stay in place while the font is in
 * use.
 */
#include "font_face.h"

#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "engine/text/font_format.h"

namespace font_baker {

struct FontFace::Info {
    stbtt_fontinfo font;
};

FontFace::FontFace() : info_(std::make_unique<Info>()) {}

// Defaulted here, where Info is complete, because unique_ptr must see the whole type to delete it.
FontFace::~FontFace() = default;

bool FontFace::Load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot open " + file.string();
        return false;
    }
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    if (bytes_.empty() || offset < 0 || !stbtt_InitFont(&info_->font, bytes_.data(), offset)) {
        *error = file.string() + " is not a TrueType font";
        return false;
    }
    return true;
}

bool FontFace::HasGlyph(int codePoint) const {
    return stbtt_FindGlyphIndex(&info_->font, codePoint) != 0;
}

LineMetrics FontFace::Metrics(float emPixels) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    // Font units to pixels: at 1000 units per em and 36 pixels the scale is 0.036, so an ascent of
    // 800 becomes 28.8.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, emPixels);
    return {ascent * scale, descent * scale, gap * scale};
}

BakedGlyph FontFace::Render(int codePoint, float emPixels, int spread) const {
    const stbtt_fontinfo* font = &info_->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(font, emPixels);
    const int glyph = stbtt_FindGlyphIndex(font, codePoint);
    BakedGlyph baked;
    baked.codePoint = codePoint;
    int advance = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(font, glyph, &advance, &leftBearing);
    baked.advance = advance * scale;

    int width = 0, height = 0, xoff = 0, yoff = 0;
    // A wider spread gives a smaller step per texel, so the values always change by
    // kUnitsPerSpread across the spread.
    const float perTexel = engine::font_format::kUnitsPerSpread / static_cast<float>(spread);
    unsigned char* sdf = stbtt_GetGlyphSDF(font, scale, glyph, spread, engine::font_format::kOnEdge,
                                           perTexel, &width, &height, &xoff, &yoff);
    if (!sdf) return baked;  // no outline: only an advance
    baked.width = width;
    baked.height = height;
    baked.bearingX = xoff;
    // stb counts y downwards from the baseline: a top edge at -20 becomes a bearing of 20.
    baked.bearingY = -yoff;
    baked.pixels.assign(sdf, sdf + static_cast<size_t>(width) * height);
    stbtt_FreeSDF(sdf, nullptr);
    return baked;
}

float FontFace::Kerning(int first, int second, float emPixels) const {
    const stbtt_fontinfo* font = &info_->font;
    const int a = stbtt_FindGlyphIndex(font, first);
    const int b = stbtt_FindGlyphIndex(font, second);
    if (a == 0 || b == 0) return 0;
    return stbtt_GetGlyphKernAdvance(font, a, b) * stbtt_ScaleForMappingEmToPixels(font, emPixels);
}

}  // namespace font_baker
