/*
 * Turns an image's settings into quads for the draw list, either one shape or the quads of a named
 * sprite. AppendDraw chooses between the two; both work on the screen rectangle from the context,
 * scale lengths to pixels, multiply colours by the inherited tint and add the shadow before the
 * image itself. LookUnchanged and RememberLook work as a pair: one compares the current settings
 * and sprite table with the copy the other stored. A setting that affects drawing therefore has to
 * be in both Look and LookOf, or a change to it goes unnoticed.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/internal/kept_look.h"

namespace engine {

namespace {

// The 3 x 3 cells of a sliced glyph quad: the margin and border stay their size, the middle
// stretches. texel: screen pixels per atlas texel at the edges.
void AppendSliced(const FontAtlas& font, const Glyph& glyph, const glm::vec4& border,
                  const UiRect& rect, float texel, const glm::vec4& color,
                  std::vector<GlyphQuad>* out) {
    const float margin = font.spread();
    const glm::vec2 atlasSize(font.atlasWidth(), font.atlasHeight());
    // Fixed texels from each side of the quad: left, top, right, bottom.
    const glm::vec4 fixed = border + margin;
    // The quad reaches past rect by the font's spread on every side: with a spread of 4 and texel
    // 2, it starts 8 pixels outside.
    const glm::vec2 quadMin = rect.min - margin * texel, quadMax = rect.max + margin * texel;
    float xs[4] = {quadMin.x, quadMin.x + fixed.x * texel, quadMax.x - fixed.z * texel, quadMax.x};
    float ys[4] = {quadMin.y, quadMin.y + fixed.y * texel, quadMax.y - fixed.w * texel, quadMax.y};
    // Too small for both borders: they share what room there is.
    if (xs[1] > xs[2]) xs[1] = xs[2] = (xs[1] * fixed.z + xs[2] * fixed.x) / (fixed.x + fixed.z);
    // Each side's share follows its fixed size. With edges at 0 and 30, fixed sizes 10 and 30 and
    // texel 1, the inner lines cross at 10 and 0, and both move to (10 * 30 + 0 * 10) / 40 = 7.5,
    // a quarter of the height.
    if (ys[1] > ys[2]) ys[1] = ys[2] = (ys[1] * fixed.w + ys[2] * fixed.y) / (fixed.y + fixed.w);
    // The atlas cuts stay at the full border even when the screen cells had to shrink, so a tight
    // border is squeezed, not cropped.
    const float us[4] = {glyph.uvMin.x, glyph.uvMin.x + fixed.x / atlasSize.x,
                         glyph.uvMax.x - fixed.z / atlasSize.x, glyph.uvMax.x};
    const float vs[4] = {glyph.uvMin.y, glyph.uvMin.y + fixed.y / atlasSize.y,
                         glyph.uvMax.y - fixed.w / atlasSize.y, glyph.uvMax.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            GlyphQuad quad;
            quad.min = {xs[column], ys[row]};
            quad.max = {xs[column + 1], ys[row + 1]};
            quad.uvMin = {us[column], vs[row]};
            quad.uvMax = {us[column + 1], vs[row + 1]};
            quad.color = color;
            quad.texelScale = texel;
            quad.sprite = true;
            out->push_back(quad);
        }
    }
}

}  // namespace

void UiImage::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        LogWarning("ui: image '" + object().name() +
                   "' refused a fill amount that is not a number");
        return;
    }
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

UiFillMode UiImage::fillMode() const {
    const int origin = static_cast<int>(fillOrigin);  // left, right, top, bottom
    switch (fillMethod) {
        case FillMethod::None:
            return UiFillMode::None;
        case FillMethod::Horizontal:
            // Any origin other than Right counts as the left, so an origin of Top still gives a
            // usable horizontal fill; the vertical case treats the top the same way.
            return fillOrigin == FillOrigin::Right ? UiFillMode::FromRight : UiFillMode::FromLeft;
        case FillMethod::Vertical:
            return fillOrigin == FillOrigin::Bottom ? UiFillMode::FromBottom : UiFillMode::FromTop;
        case FillMethod::Radial: {
            // Radial modes go top, right, bottom, left.
            static constexpr int kRadialOrder[4] = {3, 1, 0, 2};
            const int base =
                static_cast<int>(fillClockwise ? UiFillMode::RadialTopClockwise
                                               : UiFillMode::RadialTopCounterClockwise);
            // Depends on the order of both enums. FillOrigin::Bottom is 3 and kRadialOrder[3] is
            // 2, so it gives the mode two after base; Left is 0 and gives the one three after.
            return static_cast<UiFillMode>(base + kRadialOrder[origin]);
        }
    }
    return UiFillMode::None;
}

template <class T>
auto UiImage::LookOf(T& image) {
    // A tuple of references, not of values: comparing two of them copies no strings, and assigning
    // to one writes through to the fields. T is the image or its Look, which is why their field
    // names must match.
    return std::tie(image.color, image.sprite, image.sliced, image.shape, image.cornerRadius,
                    image.gradient, image.colorBottom, image.outlineWidth, image.outlineColor,
                    image.shadowColor, image.shadowOffset, image.shadowSoftness, image.fillMethod,
                    image.fillOrigin, image.fillClockwise, image.fillAmount_);
}

bool UiImage::LookUnchanged(const UiDrawContext& context) const {
    // An empty pointer that outlives the call, so that the reference below has something to bind
    // to when there is no canvas.
    static const std::shared_ptr<SpriteTable> kNoSprites;
    const std::shared_ptr<SpriteTable>& sprites =
        context.canvas ? context.canvas->sprites : kNoSprites;
    return internal::SameLook(LookOf(*this), LookOf(keptLook_)) &&
           internal::SameOwner(keptSprites_, sprites);
}

void UiImage::RememberLook(const UiDrawContext& context) {
    // Copies every listed field into keptLook_ through the references.
    LookOf(keptLook_) = LookOf(std::as_const(*this));
    // Held weakly, so remembering the table does not keep it alive.
    keptSprites_ = context.canvas ? context.canvas->sprites : nullptr;
}

// A sprite name wins over the shape settings: shape, cornerRadius, the gradient and shadowSoftness
// have no effect while one is set.
void UiImage::AppendDraw(const UiDrawContext& context, UiDrawList& list) {
    if (sprite.empty()) {
        DrawShape(context, list);
    } else {
        DrawSprite(context, list);
    }
}

void UiImage::DrawShape(const UiDrawContext& context, UiDrawList& list) const {
    const UiRect rect = context.screenRect();
    if (rect.empty()) return;
    const float k = context.lengthScale();
    ShapeQuad shape;
    shape.min = rect.min;
    shape.max = rect.max;
    shape.colorTop = color * context.tint;
    shape.colorBottom = (gradient ? colorBottom : color) * context.tint;
    // A circle is a rectangle with the largest possible radius, relying on the limit of half the
    // shorter side.
    shape.cornerRadius =
        this->shape == ImageShape::Circle ? std::numeric_limits<float>::max() : cornerRadius * k;
    shape.fill = fillMode();
    shape.fillAmount = fillAmount_;
    // Copied before the outline is set below, so the shadow takes the corners and the fill but not
    // the outline settings. Its softness is at least one pixel, even for a shadowSoftness of 0.
    if (shadowColor.a > 0) {
        ShapeQuad shadow = shape;
        const glm::vec2 offset = shadowOffset * context.toScreen.scale;
        shadow.min += offset;
        shadow.max += offset;
        shadow.colorTop = shadow.colorBottom = shadowColor * context.tint;
        shadow.softness = std::max(1.0f, shadowSoftness * k);
        list.AddShape(shadow);
    }
    shape.outlineWidth = outlineWidth * k;
    shape.outlineColor = outlineColor * context.tint;
    list.AddShape(shape);
}

void UiImage::DrawSprite(const UiDrawContext& context, UiDrawList& list) {
    const SpriteTable* table = context.canvas ? context.canvas->sprites.get() : nullptr;
    const Sprite* found = table ? table->At(table->Find(sprite)) : nullptr;
    if (!found) {
        // Drawing may come round every frame, so a missing name is reported once; a different
        // missing name is reported again.
        if (warnedSprite_ != sprite) {
            LogWarning("ui: image '" + object().name() + "' names sprite '" + sprite +
                       "', which its canvas's sprite table lacks");
            warnedSprite_ = sprite;
        }
        return;
    }
    const UiRect rect = context.screenRect();
    if (rect.empty()) return;
    // Kept between frames: a frame that draws the same sprites again allocates nothing.
    std::vector<GlyphQuad>& quads = spriteQuads_;
    quads.clear();
    const glm::vec4 tinted = color * context.tint;
    if (sliced) {
        for (const SpriteLayer& layer : found->layers) {
            // The length scale serves as pixels per texel, so at a scale of 2 a border of 10
            // texels is drawn 20 pixels wide whatever the size of the rectangle.
            AppendSliced(table->font(), table->font().GlyphFor(layer.code), found->border, rect,
                         context.lengthScale(), layer.color * tinted, &quads);
        }
    } else {
        table->AppendQuads(*found, rect.min, rect.max, tinted, &quads);
    }
    const glm::vec2 offset = shadowOffset * context.toScreen.scale;
    // Pass 0 is the shadow and is skipped when its alpha is 0; pass 1 is the image. Every shadow
    // quad goes in before the first image quad, so one layer's shadow does not land on top of
    // another layer.
    for (int pass = shadowColor.a > 0 ? 0 : 1; pass < 2; ++pass) {
        for (const GlyphQuad& quad : quads) {
            GlyphDraw draw;
            draw.quad = quad;
            // The fill is measured over the whole rectangle, not per quad, so the nine cells of a
            // sliced sprite are cut along one common line. The shadow pass moves these bounds too,
            // which keeps its cut aligned with its own quads.
            draw.fillMin = rect.min;
            draw.fillMax = rect.max;
            draw.fill = fillMode();
            draw.fillAmount = fillAmount_;
            draw.outlineWidth = outlineWidth * context.lengthScale();
            draw.outlineColor = outlineColor * context.tint;
            if (pass == 0) {
                draw.quad.min += offset;
                draw.quad.max += offset;
                draw.fillMin += offset;
                draw.fillMax += offset;
                draw.quad.color = shadowColor * context.tint;
                // The outline takes the shadow's colour as well, so the shadow is a silhouette in
                // a single colour.
                draw.outlineColor = draw.quad.color;
            }
            list.AddGlyph(table->font(), draw);
        }
    }
}

}  // namespace engine
