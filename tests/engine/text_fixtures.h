// Fonts for the text and UI tests: a tiny made-up font whose numbers are easy to reason about,
// and the game's baked font from the build.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/text/font_atlas.h"
#include "engine/text/sprite_table.h"

namespace engine::test {

// Baked at size 10: every glyph advances 10 and has a 12x16 quad (a 1-texel margin) standing
// 13 above the baseline; line height 12, ascender 9, descender -3. Space advances 5 and draws
// nothing. "AV" kerns by -2. Icon "dot" is U+E000 with a square 12x12 quad. The atlas is 64x64,
// every texel 255 (inside), so any sample reads as fully covered.
inline nlohmann::json MonoFontMetrics() {
    nlohmann::json glyphs = nlohmann::json::array();
    auto add = [&](int code, double advance, int w, int h, int bearingY) {
        glyphs.push_back({{"code", code},
                          {"advance", advance},
                          {"bearingX", -1},
                          {"bearingY", bearingY},
                          {"width", w},
                          {"height", h},
                          {"atlasX", 0},
                          {"atlasY", 0}});
    };
    add(' ', 5, 0, 0, 0);
    for (int c = '!'; c <= '~'; ++c)
        add(c, 10, 12, 16, 13);
    add(0xE000, 10, 12, 12, 11);
    return {{"version", 1},
            {"atlas", "Mono.png"},
            {"atlasWidth", 64},
            {"atlasHeight", 64},
            {"size", 10},
            {"spread", 1},
            {"onEdge", 128},
            {"ascender", 9},
            {"descender", -3},
            {"lineHeight", 12},
            {"icons", {{"dot", 0xE000}}},
            {"glyphs", glyphs},
            {"kerning", {{'A', 'V', -2}}}};
}

inline std::shared_ptr<FontAtlas> MakeMonoFont() {
    FontAtlas::Parts parts{MonoFontMetrics(), 64, 64, std::vector<uint8_t>(64 * 64, 255)};
    std::string error;
    auto font = FontAtlas::FromParts(std::move(parts), &error);
    EXPECT_TRUE(font) << error;
    return font;
}

// Sprite 0 "dot" (the icon, red), sprite 1 "wide" (the letter W: its outline is 10 wide, 14 tall).
inline std::shared_ptr<SpriteTable> MakeMonoSprites(std::shared_ptr<FontAtlas> font) {
    std::vector<Sprite> sprites(2);
    sprites[0].name = "dot";
    sprites[0].layers.push_back({0xE000, {1, 0, 0, 1}, 1.0f, {0, 0}});
    sprites[1].name = "wide";
    sprites[1].layers.push_back({'W', {1, 1, 1, 1}, 1.0f, {0, 0}});
    return std::make_shared<SpriteTable>(std::move(font), std::move(sprites));
}

// The game's font, as the build baked it.
inline constexpr const char* kGameFont = "Fonts/Rounded";

}  // namespace engine::test
