#include "engine/ui/draw_list.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/text/font_format.h"
#include "engine/ui/internal/color_byte.h"

namespace engine {

namespace {

void WriteColor(uint8_t (&out)[4], const glm::vec4& color) {
    for (int i = 0; i < 4; ++i)
        out[i] = internal::ChannelByte(color[i]);
}

// The four corners of a quad, clockwise from the top-left.
void Corners(glm::vec2 min, glm::vec2 max, UiVertex (&v)[4]) {
    v[0].position = {min.x, min.y};
    v[1].position = {max.x, min.y};
    v[2].position = {max.x, max.y};
    v[3].position = {min.x, max.y};
}

float Clamp01(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

}  // namespace

uint64_t UiDrawList::NewVersion() {
    // Shared by every list: a renderer given another list than last time must not take it for
    // the one it uploaded.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

UiDrawList::UiDrawList(UiDrawList&& other) noexcept {
    *this = std::move(other);
}

UiDrawList& UiDrawList::operator=(UiDrawList&& other) noexcept {
    if (this == &other) return *this;
    version_ = other.version_;
    screenSize_ = other.screenSize_;
    vertices_ = std::move(other.vertices_);
    indices_ = std::move(other.indices_);
    batches_ = std::move(other.batches_);
    // What is left differs from what the version stood for.
    other.vertices_.clear();
    other.indices_.clear();
    other.batches_.clear();
    other.version_ = NewVersion();
    return *this;
}

void UiDrawList::Clear(glm::ivec2 screenSize) {
    version_ = NewVersion();
    screenSize_ = screenSize;
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

UiBatch& UiDrawList::BatchFor(const FontAtlas* atlas) {
    // Shapes sample nothing, so they join any batch; a glyph of another atlas starts a new one.
    if (batches_.empty() || (atlas && batches_.back().atlas && batches_.back().atlas != atlas)) {
        batches_.push_back({atlas, static_cast<uint32_t>(indices_.size()), 0});
    }
    if (atlas) batches_.back().atlas = atlas;
    return batches_.back();
}

void UiDrawList::AddQuad(const UiVertex (&corners)[4], const FontAtlas* atlas) {
    AddQuads(corners, 1, atlas);
}

void UiDrawList::AddQuads(const UiVertex* vertices, size_t count, const FontAtlas* atlas) {
    if (count == 0) return;
    version_ = NewVersion();
    // Quads of one atlas after one another land in one batch, as they would one at a time.
    UiBatch& batch = BatchFor(atlas);
    auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count * kVerticesPerQuad);
    const size_t firstIndex = indices_.size();
    indices_.resize(firstIndex + count * kIndicesPerQuad);
    uint32_t* index = indices_.data() + firstIndex;
    for (size_t quad = 0; quad < count; ++quad, base += kVerticesPerQuad) {
        for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
            *index++ = base + corner;
    }
    batch.indexCount += static_cast<uint32_t>(count * kIndicesPerQuad);
}

void UiDrawList::Append(const UiDrawList& other) {
    // Within one of the other list's batches, its shapes take no atlas and its glyphs the
    // batch's; each run of quads of one kind goes in as those quads would one by one.
    for (const UiBatch& batch : other.batches_) {
        const size_t firstQuad = batch.firstIndex / kIndicesPerQuad;
        const size_t endQuad = firstQuad + batch.indexCount / kIndicesPerQuad;
        size_t runStart = firstQuad;
        while (runStart < endQuad) {
            const float kind = other.vertices_[runStart * kVerticesPerQuad].params.x;
            size_t runEnd = runStart + 1;
            while (runEnd < endQuad && other.vertices_[runEnd * kVerticesPerQuad].params.x == kind)
                ++runEnd;
            const bool glyphs = kind == static_cast<float>(UiQuadKind::Glyph);
            AddQuads(other.vertices_.data() + runStart * kVerticesPerQuad, runEnd - runStart,
                     glyphs ? batch.atlas : nullptr);
            runStart = runEnd;
        }
    }
}

void UiDrawList::AddShape(const ShapeQuad& shape) {
    const glm::vec2 size = shape.max - shape.min;
    if (!(size.x > 0) || !(size.y > 0)) return;
    const glm::vec2 centre = (shape.min + shape.max) * 0.5f;
    const glm::vec2 half = size * 0.5f;
    const float softness = std::max(shape.softness, 1e-3f);
    // Room around the rectangle for the faded edge.
    const float margin = std::max(1.0f, softness);
    const float radius = std::clamp(shape.cornerRadius, 0.0f, std::min(half.x, half.y));
    const float outline = std::clamp(shape.outlineWidth, 0.0f, std::min(half.x, half.y));
    UiVertex corners[4];
    Corners(shape.min - margin, shape.max + margin, corners);
    for (UiVertex& v : corners) {
        // The gradient runs over the rectangle; the margin carries it on.
        const float t = (v.position.y - shape.min.y) / size.y;
        WriteColor(v.color, shape.colorTop + (shape.colorBottom - shape.colorTop) * t);
        if (outline > 0) {
            WriteColor(v.color2, shape.outlineColor);
        } else {
            std::copy(v.color, v.color + 4, v.color2);
        }
        v.local = v.position - centre;
        v.shape = {half.x, half.y, radius, outline};
        v.params = {static_cast<float>(UiQuadKind::Shape), Clamp01(shape.fillAmount),
                    static_cast<float>(shape.fill), softness};
    }
    AddQuad(corners, nullptr);
}

void UiDrawList::AddGlyph(const FontAtlas& atlas, const GlyphDraw& glyph) {
    const GlyphQuad& q = glyph.quad;
    if (!(q.max.x > q.min.x) || !(q.max.y > q.min.y)) return;
    const bool ownFill = glyph.fillMax.x > glyph.fillMin.x && glyph.fillMax.y > glyph.fillMin.y;
    const glm::vec2 fillMin = ownFill ? glyph.fillMin : q.min;
    const glm::vec2 fillMax = ownFill ? glyph.fillMax : q.max;
    const glm::vec2 centre = (fillMin + fillMax) * 0.5f;
    const glm::vec2 half = (fillMax - fillMin) * 0.5f;
    const float pixelsPerUnit =
        q.texelScale * atlas.spread() * 255.0f / font_format::kUnitsPerSpread;
    // The outline cannot reach past the distances the atlas holds around the glyph.
    const float reach = std::max(0.0f, atlas.spread() * q.texelScale - q.dilate - 1.0f);
    const float outline = std::clamp(glyph.outlineWidth, 0.0f, reach);
    UiVertex corners[4];
    Corners(q.min, q.max, corners);
    const glm::vec2 uv[4] = {{q.uvMin.x, q.uvMin.y},
                             {q.uvMax.x, q.uvMin.y},
                             {q.uvMax.x, q.uvMax.y},
                             {q.uvMin.x, q.uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        UiVertex& v = corners[i];
        v.uv = uv[i];
        WriteColor(v.color, q.color);
        if (outline > 0) {
            WriteColor(v.color2, glyph.outlineColor);
        } else {
            std::copy(v.color, v.color + 4, v.color2);
        }
        v.local = v.position - centre;
        v.shape = {half.x, half.y, pixelsPerUnit, outline};
        v.params = {static_cast<float>(UiQuadKind::Glyph), Clamp01(glyph.fillAmount),
                    static_cast<float>(glyph.fill), q.dilate};
    }
    AddQuad(corners, &atlas);
}

const FontAtlas* UiDrawList::AtlasOfQuad(size_t quad) const {
    const size_t index = quad * kIndicesPerQuad;
    for (const UiBatch& batch : batches_) {
        if (index >= batch.firstIndex && index < batch.firstIndex + batch.indexCount) {
            return batch.atlas;
        }
    }
    return nullptr;
}

}  // namespace engine
