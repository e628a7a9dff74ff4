// Turns the live WorldTexts into the frame's glyph quads: each text's layout placed at its object
// facing the camera or fixed in the object's plane, culled against the view, drawn far to near,
// one batch per font.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/render_backend.h"

namespace engine {
class FontAtlas;
class WorldText;
}  // namespace engine

namespace engine::render::detail {

class TextBatcher {
public:
    // Appends the texts' glyphs to frame->glyphs and their batches to frame->glyphBatches.
    // planes: the view's frustum, pointing inwards.
    void Build(const std::vector<WorldText*>& texts, const std::array<glm::vec4, 6>& planes,
               RenderFrame* frame);

private:
    struct Placed {
        float depth = 0.0f;  // along the view
        uint32_t order = 0;  // its place among this frame's texts
        float visibility = 1.0f;
        WorldText* text = nullptr;
    };
    void Emit(WorldText& text, float visibility, const FrameCamera& camera);

    std::vector<Placed> placed_;
    std::vector<uint64_t> farFirst_;  // placed_ in drawing order (keys of far_first.h)
    std::vector<std::pair<std::shared_ptr<const FontAtlas>, std::vector<GlyphInstance>>> fonts_;
};

}  // namespace engine::render::detail
