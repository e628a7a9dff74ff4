// A textured quad cut from a font atlas: what text layout and sprites hand to the drawing code.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct GlyphQuad {
    glm::vec2 min{0.0f};    // layout pixels, y down: top-left corner
    glm::vec2 max{0.0f};    // bottom-right corner
    glm::vec2 uvMin{0.0f};  // atlas rectangle, 0..1
    glm::vec2 uvMax{0.0f};
    glm::vec4 color{1.0f};    // straight alpha
    float texelScale = 1.0f;  // layout pixels per atlas texel
    float dilate = 0.0f;      // layout pixels the outline moves outward (bold)
    bool sprite = false;      // part of a sprite (keeps its colours; text outlines pass it by)
};

}  // namespace engine
