// Text batches; see text_batches.h.
#include "engine/render/internal/text_batches.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/render/internal/far_first.h"
#include "engine/render/internal/frustum.h"
#include "engine/render/world_text.h"
#include "engine/scene/object.h"
#include "engine/text/font_atlas.h"

namespace engine::render::detail {
namespace {

// A glyph's quad reaches the atlas spread beyond its outline; the bounds cover its lines only.
constexpr float kBoundsMargin = 1.5f;

glm::vec3 Column(const glm::mat4& m, int i) {
    return glm::vec3(m[i]);
}

}  // namespace

void TextBatcher::Build(const std::vector<WorldText*>& texts,
                        const std::array<glm::vec4, 6>& planes, RenderFrame* frame) {
    placed_.clear();
    const glm::mat4& view = frame->camera.view;
    const glm::vec4 depthRow{view[0][2], view[1][2], view[2][2], view[3][2]};
    for (WorldText* text : texts) {
        const TextLayout* layout = text->layout();
        if (!layout || layout->quads.empty()) continue;
        if (text->color().a <= 0.0f && text->outlineColor().a <= 0.0f) continue;
        const glm::mat4 world = text->transform().WorldMatrix();
        const float scale = std::max(glm::length(Column(world, 0)), glm::length(Column(world, 1)));
        const float perPixel = text->size() / text->font()->size() * scale;
        const glm::vec2 extent = glm::max(glm::abs(layout->boundsMin), glm::abs(layout->boundsMax));
        const float radius = glm::length(extent) * perPixel * kBoundsMargin;
        const glm::vec3 centre = Column(world, 3);
        if (!(radius > 0.0f) || !std::isfinite(radius) || !SphereInFrustum(planes, centre, radius))
            continue;
        const float visibility = text->Visibility(glm::distance(centre, frame->camera.position));
        if (visibility <= 0.0f) continue;
        placed_.push_back({glm::dot(depthRow, glm::vec4(centre, 1.0f)),
                           static_cast<uint32_t>(placed_.size()), visibility, text});
    }
    // Far first, so a nearer label's soft edge blends over the one behind it.
    SortFarFirst(placed_, &farFirst_);
    for (auto& [font, glyphs] : fonts_)
        glyphs.clear();
    for (const uint64_t key : farFirst_) {
        const Placed& p = placed_[PlaceOf(key)];
        Emit(*p.text, p.visibility, frame->camera);
    }
    for (auto& [font, glyphs] : fonts_) {
        if (glyphs.empty()) continue;
        frame->glyphBatches.push_back({font, static_cast<uint32_t>(frame->glyphs.size()),
                                       static_cast<uint32_t>(glyphs.size())});
        frame->glyphs.insert(frame->glyphs.end(), glyphs.begin(), glyphs.end());
    }
    // Fonts no text drew with this frame are let go.
    std::erase_if(fonts_, [](const auto& entry) { return entry.second.empty(); });
}

void TextBatcher::Emit(WorldText& text, float visibility, const FrameCamera& camera) {
    const std::shared_ptr<const FontAtlas>& font = text.font();
    const TextLayout& layout = *text.layout();
    const glm::mat4 world = text.transform().WorldMatrix();
    glm::vec3 right = Column(world, 0);
    glm::vec3 up = Column(world, 1);
    const float scaleX = glm::length(right), scaleY = glm::length(up);
    if (!(scaleX > 0.0f) || !(scaleY > 0.0f)) return;
    if (text.facing() == TextFacing::Camera) {
        // The camera's right and up axes: the first two rows of the view matrix.
        const glm::mat4& view = camera.view;
        right = glm::vec3(view[0][0], view[1][0], view[2][0]);
        up = glm::vec3(view[0][1], view[1][1], view[2][1]);
    }
    const float perPixel = text.size() / font->size();
    const glm::vec3 alongX = glm::normalize(right) * (perPixel * scaleX);
    const glm::vec3 downY = -glm::normalize(up) * (perPixel * scaleY);
    const glm::vec3 origin = Column(world, 3);

    auto bucket = std::find_if(fonts_.begin(), fonts_.end(),
                               [&](const auto& entry) { return entry.first == font; });
    if (bucket == fonts_.end()) bucket = fonts_.insert(fonts_.end(), {font, {}});
    std::vector<GlyphInstance>& out = bucket->second;

    // Distance texels per unit of atlas value (see the text module's notes on the encoding).
    const float unitTexels = font->spread() * 255.0f / 127.0f;
    for (const GlyphQuad& q : layout.quads) {
        const float texelScale = q.texelScale > 0.0f ? q.texelScale : 1.0f;
        const float dilate = q.dilate / texelScale;
        // Past the atlas spread every distance reads the same: an outline (bold included) that
        // reached it would fill the glyph's whole quad. A texel short of it leaves room to smooth.
        const float maxOutline = std::max(font->spread() - 1.0f - dilate, 0.0f);
        const float outline = std::min(text.outlineWidth() * font->size() / texelScale, maxOutline);
        GlyphInstance g;
        g.corner = {origin + alongX * q.min.x + downY * q.min.y, unitTexels};
        g.edgeX = {alongX * (q.max.x - q.min.x), outline};
        g.edgeY = {downY * (q.max.y - q.min.y), dilate};
        g.uvRect = {q.uvMin, q.uvMax};
        g.color = text.color() * q.color;
        g.color.a *= visibility;
        g.outline = text.outlineColor();
        g.outline.a *= q.color.a * visibility;
        out.push_back(g);
    }
}

}  // namespace engine::render::detail
