// Text layout: rich text at a size and style, placed in a box, becomes glyph quads in layout
// pixels (y down) plus the measured bounds of its lines.
//
// Lines break at '\n' and, with wrapping on and a box wider than 0, before a word that would
// cross the box's right edge; the spaces at such a break are dropped, a word longer than a whole
// line is broken between characters. Each line is as tall as the font's line height at the
// largest size on it, times the line spacing (the extra split above and below). Auto-shrink
// tries smaller whole sizes, down to the smallest size, until the text fits: no word broken,
// not taller than the box, and without wrapping not wider either. <size> tags shrink with it.
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/font_atlas.h"
#include "engine/text/glyph_quad.h"
#include "engine/text/rich_text.h"
#include "engine/text/sprite_table.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 36.0f;     // pixels per em
    glm::vec4 color{1.0f};  // text without a <color> tag
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;
    bool autoShrink = false;
    float minSize = 10.0f;     // auto-shrink goes no smaller
    float lineSpacing = 1.0f;  // times the font's line height
    bool bold = false;         // the whole text, as if inside <b>
};

struct TextBox {
    glm::vec2 position{0.0f};  // top-left corner
    glm::vec2 size{0.0f};
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    glm::vec2 boundsMin{0.0f};  // the union of the lines' boxes
    glm::vec2 boundsMax{0.0f};
    float size = 0;  // the size used: the style's, or smaller after auto-shrink
    int lineCount = 0;
    bool fits = true;  // false: the text overflows the box even at the size used

    glm::vec2 boundsSize() const { return boundsMax - boundsMin; }
};

// How far a bold glyph's outline moves outward, in em; each bold glyph also advances twice this
// much further.
inline constexpr float kBoldEdge = 0.035f;
// An inline sprite's box: this tall in em, its bottom this far below the baseline, and this
// much room beside it (half on each side).
inline constexpr float kInlineSpriteHeight = 0.9f;
inline constexpr float kInlineSpriteDrop = 0.1f;
inline constexpr float kInlineSpriteGap = 0.1f;

// Lays out text in box. Inline sprites come from sprites when it is given and uses the same font;
// otherwise (or for an index it lacks) a sprite tag is shown as typed.
TextLayout LayoutText(const FontAtlas& font, const RichText& text, const TextStyle& style,
                      const TextBox& box, const SpriteTable* sprites = nullptr);

// The size the text takes on one line per '\n', at the style's size (no wrapping, no shrink).
glm::vec2 MeasureText(const FontAtlas& font, const RichText& text, const TextStyle& style,
                      const SpriteTable* sprites = nullptr);

}  // namespace engine
