// font_baker: bakes the game's text font and icon font into one distance-field atlas.
//
//   font_baker --text Comfortaa-Bold.ttf --icons fontawesome-webfont.ttf --out DIR/Rounded
//              [--size 36] [--spread 6] [--atlas 512]
//
// writes DIR/Rounded.font and DIR/Rounded.png. The same inputs always give the same bytes.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "font_face.h"
#include "font_writer.h"
#include "glyph_set.h"
#include "shelf_pack.h"

namespace {

using font_baker::BakedFont;
using font_baker::BakedGlyph;
using font_baker::FontFace;

constexpr const char* kUsage =
    "usage: font_baker --text FONT.ttf --icons ICONS.ttf --out PATH [--size PX] [--spread PX] "
    "[--atlas PX]\n";
constexpr int kGap = 1;  // texels between neighbouring glyphs, so filtering never bleeds

// The three paths have no default and must be given; the numbers may be left out.
struct Options {
    std::filesystem::path text;
    std::filesystem::path icons;
    std::filesystem::path out;
    int size = 36;
    int spread = 6;
    int atlas = 512;
};

// The whole text must be a number in range: "36px" stops at the "p" and is refused, and so is a
// value too large for int. On failure *out keeps its old value.
bool ParseInt(std::string_view text, int min, int max, int* out) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Reads "--name value" pairs; false (with a message) on anything else.
bool ParseOptions(int argc, char** argv, Options* options) {
    // The program name plus whole pairs makes an odd count, such as 7 for three options.
    if (argc % 2 != 1) return false;
    // An option given twice keeps its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        bool ok = true;
        if (name == "--text") {
            options->text = value;
        } else if (name == "--icons") {
            options->icons = value;
        } else if (name == "--out") {
            options->out = value;
        } else if (name == "--size") {
            ok = ParseInt(value, 8, 256, &options->size);
        } else if (name == "--spread") {
            ok = ParseInt(value, 1, 32, &options->spread);
        } else if (name == "--atlas") {
            ok = ParseInt(value, 64, 4096, &options->atlas);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "font_baker: bad option " << name << " " << value << "\n";
            return false;
        }
    }
    // An empty path means its option was not given; main answers with the usage text.
    return !options->text.empty() && !options->icons.empty() && !options->out.empty();
}

// Renders every code point into font->glyphs; false (with *error) at the first the face lacks.
bool RenderAll(const FontFace& face, const std::vector<int>& codes, const Options& options,
               BakedFont* font, std::string* error) {
    for (int code : codes) {
        if (!face.HasGlyph(code)) {
            *error = "the font has no glyph for U+" + std::to_string(code);
            return false;
        }
        font->glyphs.push_back(face.Render(code, static_cast<float>(options.size), options.spread));
    }
    return true;
}

// Every pair of text characters whose spacing the font adjusts.
void CollectKerning(const FontFace& face, const std::vector<int>& codes, float size,
                    BakedFont* font) {
    // Order matters, as "AV" and "VA" can be spaced differently, so n characters take n * n
    // look-ups: 10,000 for 100.
    for (int first : codes) {
        for (int second : codes) {
            const float amount = face.Kerning(first, second, size);
            // Both signs count. The limit matches the hundredth of a pixel to which the font file
            // rounds its metrics.
            if (std::fabs(amount) >= 0.01f) font->kerning.push_back({first, second, amount});
        }
    }
}

// Loads both fonts, renders their glyphs, collects kerning, packs the atlas and writes the result.
// Nothing is written before the last step, so a font that fails to load, a missing glyph or a full
// atlas leaves earlier output files untouched.
bool Bake(const Options& options, std::string* error) {
    FontFace text, icons;
    if (!text.Load(options.text, error) || !icons.Load(options.icons, error)) return false;

    BakedFont font;
    font.size = static_cast<float>(options.size);
    font.spread = options.spread;
    font.atlasSize = options.atlas;
    // Line metrics come from the text font alone; the icon font has no say in the line height.
    font.metrics = text.Metrics(font.size);

    const auto textSpan = font_baker::TextCodePoints();
    const std::vector<int> textCodes(textSpan.begin(), textSpan.end());
    std::vector<int> iconCodes;
    for (const font_baker::IconEntry& icon : font_baker::Icons()) {
        iconCodes.push_back(icon.codePoint);
        font.icons.push_back({std::string(icon.name), icon.codePoint});
    }
    // Text and icons go into the same list at the same size and spread, so one atlas and one set
    // of distance settings serve both. Text must come first, as BakedFont promises.
    if (!RenderAll(text, textCodes, options, &font, error) ||
        !RenderAll(icons, iconCodes, options, &font, error)) {
        return false;
    }
    CollectKerning(text, textCodes, font.size, &font);

    // These point into font.glyphs, and PackShelves stores the atlas positions through them.
    // Adding glyphs after this could move the vector's storage and leave the pointers dangling.
    std::vector<BakedGlyph*> placed;
    for (BakedGlyph& glyph : font.glyphs)
        placed.push_back(&glyph);
    if (!font_baker::PackShelves(placed, font.atlasSize, kGap)) {
        *error = "the glyphs do not fit in a " + std::to_string(font.atlasSize) + " atlas";
        return false;
    }
    return font_baker::WriteFont(font, options.out, error);
}

}  // namespace

// Exits with 0 on success, 1 when baking fails and 2 when the command line is wrong, so that a
// build script can tell them apart.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::cerr << kUsage;
        return 2;
    }
    std::string error;
    if (!Bake(options, &error)) {
        std::cerr << "font_baker: " << error << "\n";
        return 1;
    }
    return 0;
}
