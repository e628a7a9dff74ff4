// The UI's drawing for one frame: quads of vertices in drawing order, grouped into batches that
// share an atlas texture. One shader draws every quad; engine/ui/README.md spells out the
// vertex format and what the shader computes, and shape_reference.h is that shader on the CPU.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/font_atlas.h"
#include "engine/text/glyph_quad.h"

namespace engine {

// What a quad draws (UiVertex::params.x).
enum class UiQuadKind : int {
    Shape = 0,  // rounded rectangle (a circle is one with the full radius), no texture
    Glyph = 1,  // a distance-field glyph of the batch's atlas (text and sprites)
};

// How much of a quad a fill amount keeps (UiVertex::params.z). Radial fills sweep from the named
// edge's midpoint around the centre.
enum class UiFillMode : int {
    None = 0,
    FromLeft = 1,
    FromRight = 2,
    FromTop = 3,
    FromBottom = 4,
    RadialTopClockwise = 5,
    RadialRightClockwise = 6,
    RadialBottomClockwise = 7,
    RadialLeftClockwise = 8,
    RadialTopCounterClockwise = 9,
    RadialRightCounterClockwise = 10,
    RadialBottomCounterClockwise = 11,
    RadialLeftCounterClockwise = 12,
};

// 64 bytes. Positions in screen pixels, origin top-left, y down. Colours are RGBA8, straight
// (not premultiplied) alpha; blend with src-alpha, one-minus-src-alpha.
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};                       // atlas texture coordinate (glyphs); 0 for shapes
    glm::vec2 local{0.0f};                    // pixels from the centre of the shape's rectangle
    uint8_t color[4] = {255, 255, 255, 255};  // fill
    uint8_t color2[4] = {0, 0, 0, 0};         // outline
    // Shape: halfWidth, halfHeight, cornerRadius, outlineWidth (pixels; the outline lies inside).
    // Glyph: halfWidth, halfHeight, pixelsPerUnit, outlineWidth (pixels; the outline lies
    //        outside the glyph). pixelsPerUnit turns (sample - 128/255) into pixels.
    glm::vec4 shape{0.0f};
    // x: UiQuadKind, y: fill amount 0..1, z: UiFillMode,
    // w: Shape: softness (pixels over which the edge fades, 1 for a crisp edge);
    //    Glyph: dilation (pixels the glyph's outline moves outward: bold, shadows).
    glm::vec4 params{0.0f};
};
static_assert(sizeof(UiVertex) == 64, "the renderer's vertex layout assumes 64 bytes");

// Consecutive indices that share one atlas; atlas is null when the batch holds only shapes.
struct UiBatch {
    const FontAtlas* atlas = nullptr;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// A shape to draw, in screen pixels.
struct ShapeQuad {
    glm::vec2 min{0.0f};  // the shape's rectangle
    glm::vec2 max{0.0f};
    glm::vec4 colorTop{1.0f};  // a vertical gradient when the two differ
    glm::vec4 colorBottom{1.0f};
    float cornerRadius = 0;  // clamped to half the shorter side
    float outlineWidth = 0;
    glm::vec4 outlineColor{0.0f};
    float softness = 1;  // 1: a crisp, anti-aliased edge; more: blurred (shadows)
    UiFillMode fill = UiFillMode::None;
    float fillAmount = 1;
};

// A glyph quad to draw, in screen pixels (texelScale: screen pixels per atlas texel).
struct GlyphDraw {
    GlyphQuad quad;
    float outlineWidth = 0;
    glm::vec4 outlineColor{0.0f};
    // The rectangle a fill is measured against (the image's, for sprites), and the fill.
    glm::vec2 fillMin{0.0f};
    glm::vec2 fillMax{0.0f};
    UiFillMode fill = UiFillMode::None;
    float fillAmount = 1;
};

class UiDrawList {
public:
    // Every quad is four vertices (top-left, top-right, bottom-right, bottom-left) and six
    // indices (0 1 2, 0 2 3).
    static constexpr int kVerticesPerQuad = 4;
    static constexpr int kIndicesPerQuad = 6;

    UiDrawList() = default;
    UiDrawList(const UiDrawList&) = default;
    UiDrawList& operator=(const UiDrawList&) = default;
    // The list moved from is left empty, under a version of its own.
    UiDrawList(UiDrawList&& other) noexcept;
    UiDrawList& operator=(UiDrawList&& other) noexcept;

    void Clear(glm::ivec2 screenSize);
    void AddShape(const ShapeQuad& shape);
    void AddGlyph(const FontAtlas& atlas, const GlyphDraw& glyph);
    // Adds every quad of another list after this one's, batched as if added here one by one.
    void Append(const UiDrawList& other);

    glm::ivec2 screenSize() const { return screenSize_; }
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    // Moves with every change to the list, to a number no other list has had, so a renderer
    // holding an upload of version v holds exactly what this list holds while it reads v. A
    // copy shares its source's version until either changes.
    uint64_t version() const { return version_; }
    size_t quadCount() const { return vertices_.size() / kVerticesPerQuad; }
    // The atlas of the batch that holds a quad (null for shape-only batches).
    const FontAtlas* AtlasOfQuad(size_t quad) const;

private:
    void AddQuad(const UiVertex (&corners)[4], const FontAtlas* atlas);
    // Adds `count` quads' vertices that all take the same atlas (null: shapes).
    void AddQuads(const UiVertex* vertices, size_t count, const FontAtlas* atlas);
    // The batch the next quad of that atlas goes into.
    UiBatch& BatchFor(const FontAtlas* atlas);

    // A version no list has had before.
    static uint64_t NewVersion();

    uint64_t version_ = NewVersion();
    glm::ivec2 screenSize_{0};
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
};

}  // namespace engine
