// The UI shader written out on the CPU: what the GPU must compute for every fragment of a
// UiDrawList, so tests can check coverage at a pixel and the renderer has a reference to match.
// The functions map one to one onto the shader's (see engine/ui/README.md).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/font_atlas.h"
#include "engine/ui/draw_list.h"

namespace engine::ui_shader {

// A vertex's values as the rasteriser hands them to the fragment: colours in 0..1.
struct Fragment {
    glm::vec2 uv{0.0f};
    glm::vec2 local{0.0f};
    glm::vec4 color{1.0f};
    glm::vec4 color2{0.0f};
    glm::vec4 shape{0.0f};
    glm::vec4 params{0.0f};
};

// Signed distance from local to a rounded rectangle of half size `half` centred on the origin
// (negative inside).
float RoundedBoxDistance(glm::vec2 local, glm::vec2 half, float radius);
// 1 where a fill keeps the fragment, 0 where it cuts it away.
float FillMask(glm::vec2 local, glm::vec2 half, UiFillMode mode, float amount);
// The fragment's colour, straight alpha. atlas is the batch's (unused for shapes).
glm::vec4 Shade(const Fragment& fragment, const FontAtlas* atlas);

// The fragment a quad's four vertices give at a point inside it (linear interpolation: every
// attribute is affine over an axis-aligned quad, so both triangles agree).
Fragment Interpolate(const UiVertex (&quad)[4], glm::vec2 point);
// The colour the whole list leaves at a point over a transparent background, drawing every
// quad that covers it in order with the blend src-alpha, one-minus-src-alpha (colour) and one,
// one-minus-src-alpha (alpha). The result's rgb is premultiplied by its alpha.
glm::vec4 ReferencePixel(const UiDrawList& list, glm::vec2 point);

}  // namespace engine::ui_shader
