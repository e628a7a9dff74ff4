/*
 * Lays out a label's text and emits its glyphs, doing again only what a change calls for.
 * AppendDraw picks the font, gets the layout from LayoutFor and writes the quads in screen pixels,
 * shadow first. LayoutFor keeps one parsed text and one layout, and compares its inputs with those
 * of the last call. Separately, RememberLook copies all that drawing read from the label and its
 * canvas's font and sprites, and LookUnchanged compares against that copy.
 */
#include "engine/ui/label.h"

#include <tuple>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/internal/kept_look.h"

namespace engine {

namespace {

// Covers the same fields that Style() fills in. A style field added there but not here would leave
// an old layout in use after it changes.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.color == b.color && a.horizontal == b.horizontal &&
           a.vertical == b.vertical && a.wrap == b.wrap && a.autoShrink == b.autoShrink &&
           a.minSize == b.minSize && a.lineSpacing == b.lineSpacing && a.bold == b.bold;
}

}  // namespace

TextStyle Label::Style() const {
    TextStyle style;
    style.size = fontSize;
    style.color = color;
    style.horizontal = horizontal;
    style.vertical = vertical;
    style.wrap = wrap;
    style.autoShrink = autoShrink;
    style.minSize = minSize;
    style.lineSpacing = lineSpacing;
    style.bold = bold;
    return style;
}

// The result refers to the label's single cache entry, so a later call with other inputs
// overwrites it. Calls that alternate between two box sizes lay the text out each time.
const TextLayout& Label::LayoutFor(const FontAtlas& atlas, const SpriteTable* sprites,
                                   glm::vec2 boxSize) {
    const TextStyle style = Style();
    Cache& c = cache_;
    // valid is needed because a fresh cache holds empty text with richText on, which would match a
    // label in its default state.
    const bool sameText = c.valid && c.text == text && c.richText == richText;
    const uint64_t spritesSerial = sprites ? sprites->serial() : 0;
    if (sameText && c.fontSerial == atlas.serial() && c.spritesSerial == spritesSerial &&
        SameStyle(c.style, style) && c.box == boxSize) {
        return c.layout;
    }
    // Parsing depends only on the text and the richText flag, so a new size, colour, font or box
    // reuses the parsed text.
    if (!sameText) {
        c.text = text;
        c.richText = richText;
        c.parsed = richText ? RichText::Parse(text) : RichText::Plain(text);
    }
    c.fontSerial = atlas.serial();
    c.spritesSerial = spritesSerial;
    c.style = style;
    c.box = boxSize;
    // The box starts at the origin, so moving the label needs no new layout; AppendDraw adds the
    // rectangle's corner.
    c.layout = LayoutText(atlas, c.parsed, style, TextBox{{0.0f, 0.0f}, boxSize}, sprites);
    c.valid = true;
    return c.layout;
}

const FontAtlas* Label::FontUnder(const Canvas* canvas) const {
    if (font) return font.get();
    return canvas ? canvas->defaultFont() : nullptr;
}

// Ties references to the fields in one fixed order, for a Label or a Look alike, so that two ties
// can be compared or one assigned to the other. A new field that affects drawing must be added
// here and to Look. The return type is deduced, so the definition must stay above its callers.
template <class T>
auto Label::LookOf(T& label) {
    return std::tie(label.color, label.text, label.fontSize, label.horizontal, label.vertical,
                    label.wrap, label.autoShrink, label.minSize, label.lineSpacing, label.richText,
                    label.bold, label.outlineWidth, label.outlineColor, label.shadowColor,
                    label.shadowOffset);
}

bool Label::LookUnchanged(const UiDrawContext& context) const {
    static const std::shared_ptr<SpriteTable> kNoSprites;
    const std::shared_ptr<SpriteTable>& sprites =
        context.canvas ? context.canvas->sprites : kNoSprites;
    return internal::SameLook(LookOf(*this), LookOf(keptLook_)) &&
           internal::SameFont(keptFont_, keptFontSerial_, FontUnder(context.canvas)) &&
           internal::SameOwner(keptSprites_, sprites);
}

void Label::RememberLook(const UiDrawContext& context) {
    LookOf(keptLook_) = LookOf(std::as_const(*this));
    keptFont_ = FontUnder(context.canvas);
    // The serial is noted together with the address because another font could later occupy the
    // same address.
    keptFontSerial_ = keptFont_ ? keptFont_->serial() : 0;
    keptSprites_ = context.canvas ? context.canvas->sprites : nullptr;
}

void Label::AppendDraw(const UiDrawContext& context, UiDrawList& list) {
    const FontAtlas* atlas = FontUnder(context.canvas);
    if (!atlas) {
        // Warns once per label rather than at every draw.
        if (!warnedNoFont_) {
            LogWarning("ui: label '" + object().name() + "' has no font, nor has its canvas");
            warnedNoFont_ = true;
        }
        return;
    }
    const SpriteTable* sprites = context.canvas ? context.canvas->sprites.get() : nullptr;
    if (text.empty()) return;
    const TextLayout& layout = LayoutFor(*atlas, sprites, context.rect.size());
    const float k = context.lengthScale();
    const glm::vec2 offset = shadowOffset * context.toScreen.scale;
    // Pass 0 draws the shadow and pass 1 the text, so the whole shadow lies under all the glyphs.
    // A shadow with zero alpha starts at pass 1.
    for (int pass = shadowColor.a > 0 ? 0 : 1; pass < 2; ++pass) {
        for (const GlyphQuad& quad : layout.quads) {
            GlyphDraw draw;
            draw.quad = quad;
            draw.quad.min = context.toScreen.Apply(context.rect.min + quad.min);
            draw.quad.max = context.toScreen.Apply(context.rect.min + quad.max);
            draw.quad.texelScale = quad.texelScale * k;
            draw.quad.dilate = quad.dilate * k;
            draw.quad.color = quad.color * context.tint;
            // Sprites in the text get no outline.
            draw.outlineWidth = quad.sprite ? 0.0f : outlineWidth * k;
            draw.outlineColor = outlineColor * context.tint;
            if (pass == 0) {
                draw.quad.min += offset;
                draw.quad.max += offset;
                draw.quad.color = shadowColor * context.tint;
                // The shadow fades with its glyph: shadow alpha 0.5 and glyph alpha 0.5 under an
                // opaque tint give 0.25. The outline takes the same colour, making the shadow one
                // flat shape.
                draw.quad.color.a *= quad.color.a;
                draw.outlineColor = draw.quad.color;
            } else {
                // Uses the layout's alpha, not the tinted one, as outlineColor already holds the
                // tint. With tint and glyph both at 0.5, an opaque outline gets 0.25, not 0.125.
                draw.outlineColor.a *= quad.color.a;
            }
            list.AddGlyph(*atlas, draw);
        }
    }
}

}  // namespace engine
