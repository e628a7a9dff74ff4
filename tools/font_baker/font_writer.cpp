/*
 * Turns a baked font into its two files. The glyph bitmaps are copied into one square image, which
 * is encoded as PNG in memory; the metrics become JSON text, and then both are written, the PNG
 * first. The glyphs must have been packed beforehand, since their atlas positions are used without
 * a bounds check.
 */
#include "font_writer.h"

#include <cmath>
#include <cstdint>
#include <fstream>

#include <stb/stb_image_write.h>
#include <nlohmann/json.hpp>

#include "engine/text/font_format.h"

namespace font_baker {

namespace {

using nlohmann::ordered_json;

// Metrics are kept to a hundredth of a pixel: finer steps only make the file noisier.
double Hundredths(float value) {
    // 12.346 becomes 1234.6, then 1235, then 12.35. The result stays a double because a float
    // widened for the JSON would print a long tail of digits.
    return std::round(static_cast<double>(value) * 100.0) / 100.0;
}

std::vector<uint8_t> ComposeAtlas(const BakedFont& font) {
    const size_t side = static_cast<size_t>(font.atlasSize);
    // Texels that no glyph covers stay 0. Glyphs without an outline have height 0, so the row loop
    // passes over them.
    std::vector<uint8_t> atlas(side * side, 0);
    for (const BakedGlyph& glyph : font.glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            const uint8_t* from = glyph.pixels.data() + static_cast<size_t>(row) * glyph.width;
            // In an atlas 512 wide, row 3 of a glyph at x 10, y 20 starts at 23 * 512 + 10 =
            // 11786.
            uint8_t* to = atlas.data() + (glyph.atlasY + row) * side + glyph.atlasX;
            std::copy(from, from + glyph.width, to);
        }
    }
    return atlas;
}

// Callback for stb_image_write; context is the vector WriteFont passes in. Appending keeps the
// result right however many chunks the data comes in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

bool WriteBytes(const std::filesystem::path& file, const void* data, size_t size,
                std::string* error) {
    // A failed open or write leaves the stream in a failed state, so one check after close()
    // covers them all, including errors that show only when the buffer is flushed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) *error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

ordered_json GlyphJson(const BakedGlyph& glyph) {
    return ordered_json{{"code", glyph.codePoint},    {"advance", Hundredths(glyph.advance)},
                        {"bearingX", glyph.bearingX}, {"bearingY", glyph.bearingY},
                        {"width", glyph.width},       {"height", glyph.height},
                        {"atlasX", glyph.atlasX},     {"atlasY", glyph.atlasY}};
}

// The metrics file, laid out one glyph or pair per line so that changes read well in a diff.
std::string FontJson(const BakedFont& font, const std::string& atlasName) {
    // ordered_json keeps keys in the order they are added; a plain json object would sort them.
    ordered_json head;
    head["version"] = engine::font_format::kVersion;
    head["atlas"] = atlasName;
    head["atlasWidth"] = font.atlasSize;
    head["atlasHeight"] = font.atlasSize;
    head["size"] = Hundredths(font.size);
    head["spread"] = font.spread;
    head["onEdge"] = engine::font_format::kOnEdge;
    head["ascender"] = Hundredths(font.metrics.ascender);
    head["descender"] = Hundredths(font.metrics.descender);
    // The descender is negative, so subtracting it adds its depth: 28 - (-8) + 0 gives 36.
    head["lineHeight"] =
        Hundredths(font.metrics.ascender - font.metrics.descender + font.metrics.lineGap);
    ordered_json icons = ordered_json::object();
    for (const NamedIcon& icon : font.icons)
        icons[icon.name] = icon.codePoint;
    head["icons"] = icons;

    std::string text = head.dump(2);
    text.pop_back();  // the closing brace; the lists follow
    // The newline before the brace goes too, so that the comma follows the icons object directly.
    text.pop_back();
    text += ",\n  \"glyphs\": [\n";
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        text += "    " + GlyphJson(font.glyphs[i]).dump();
        // JSON allows no comma after the last element.
        text += i + 1 < font.glyphs.size() ? ",\n" : "\n";
    }
    text += "  ],\n  \"kerning\": [\n";
    for (size_t i = 0; i < font.kerning.size(); ++i) {
        const KerningPair& pair = font.kerning[i];
        text +=
            "    " + ordered_json::array({pair.first, pair.second, Hundredths(pair.amount)}).dump();
        text += i + 1 < font.kerning.size() ? ",\n" : "\n";
    }
    text += "  ]\n}\n";
    return text;
}

}  // namespace

bool WriteFont(const BakedFont& font, const std::filesystem::path& out, std::string* error) {
    const std::vector<uint8_t> atlas = ComposeAtlas(font);
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, font.atlasSize, font.atlasSize, 1, atlas.data(),
                                font.atlasSize)) {
        *error = "cannot encode the atlas";
        return false;
    }
    std::filesystem::path pngFile = out;
    // Appended, not set with replace_extension, which would cut a name such as "Rounded.v2" at its
    // dot.
    pngFile += ".png";
    std::filesystem::path fontFile = out;
    fontFile += ".font";
    // Just the file name is stored, without the folder, so the pair can be moved together.
    const std::string json = FontJson(font, pngFile.filename().string());
    return WriteBytes(pngFile, png.data(), png.size(), error) &&
           WriteBytes(fontFile, json.data(), json.size(), error);
}

}  // namespace font_baker
