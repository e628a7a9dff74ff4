// Writes a baked font: "<name>.png" (the distance atlas, 8-bit grey) and "<name>.font" (the
// metrics as JSON, naming the atlas file). engine/text/README.md describes both.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "font_face.h"

namespace font_baker {

struct KerningPair {
    int first;
    int second;
    float amount;
};

struct NamedIcon {
    std::string name;
    int codePoint;
};

struct BakedFont {
    float size = 0;  // pixels per em of the bitmaps
    int spread = 0;
    int atlasSize = 0;
    LineMetrics metrics;
    std::vector<BakedGlyph> glyphs;  // text first, then icons
    std::vector<KerningPair> kerning;
    std::vector<NamedIcon> icons;
};

// Writes both files next to each other as out + ".font" / ".png"; false with *error on failure.
bool WriteFont(const BakedFont& font, const std::filesystem::path& out, std::string* error);

}  // namespace font_baker
