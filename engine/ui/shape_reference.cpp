/*
 * Computes on the CPU the colour a UI draw list gives at one point. ReferencePixel goes through
 * the quads in draw order, and for each one covering the point Interpolate builds the fragment,
 * Shade colours it and the result is blended over what came before. Shade gets its coverage from
 * RoundedBoxDistance for shapes or from an atlas sample for glyphs, then cuts it with FillMask.
 */
#include "engine/ui/shape_reference.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine::ui_shader {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// The atlas sample that counts as exactly on a glyph's outline; Shade subtracts it so that larger
// samples come out positive.
constexpr float kOnEdge = 128.0f / 255.0f;

float Saturate(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}

// Direction a radial fill starts from, for its origin 0 top, 1 right, 2 bottom, 3 left.
glm::vec2 RadialStart(int origin) {
    static const glm::vec2 kStarts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    return kStarts[origin & 3];
}

}  // namespace

// Folds the point into one quadrant and measures from the box shrunk by the radius. With half (10,
// 5) and radius 2, the point (12, 0) gives q = (4, -3) and 4 + 0 - 2 = 2 outside; the centre gives
// 0 - 3 - 2 = -5.
float RoundedBoxDistance(glm::vec2 local, glm::vec2 half, float radius) {
    const glm::vec2 q = glm::abs(local) - half + radius;
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float FillMask(glm::vec2 local, glm::vec2 half, UiFillMode mode, float amount) {
    const int code = static_cast<int>(mode);
    // No fill mode wins over the amount, so such a quad is whole even at amount 0. A full fill
    // returns here too, which spares the radial case a rounding gap where the turn closes.
    if (code <= 0 || amount >= 1.0f) return 1.0f;
    if (amount <= 0.0f) return 0.0f;
    switch (mode) {
        case UiFillMode::FromLeft:
            // With half.x 50 and amount 0.25, local.x + 50 must be under 25, so points left of -25
            // are kept.
            return local.x + half.x < amount * 2 * half.x ? 1.0f : 0.0f;
        case UiFillMode::FromRight:
            return half.x - local.x < amount * 2 * half.x ? 1.0f : 0.0f;
        case UiFillMode::FromTop:
            return local.y + half.y < amount * 2 * half.y ? 1.0f : 0.0f;
        case UiFillMode::FromBottom:
            return half.y - local.y < amount * 2 * half.y ? 1.0f : 0.0f;
        default:
            break;
    }
    // Radial: the angle from the start direction, clockwise on screen (y points down).
    const bool clockwise = code <= static_cast<int>(UiFillMode::RadialLeftClockwise);
    // Relies on the enum's numbering: four clockwise modes in a row from RadialTopClockwise, in
    // the order top, right, bottom, left, then the counter-clockwise four in the same order.
    const int origin = (code - static_cast<int>(UiFillMode::RadialTopClockwise)) % 4;
    const glm::vec2 start = RadialStart(origin);
    // From the top, start is (0, -1). The point (1, 0) gives cross 1 and dot 0, a quarter turn, so
    // it is kept once amount exceeds 0.25.
    float cross = start.x * local.y - start.y * local.x;
    if (!clockwise) cross = -cross;
    float angle = std::atan2(cross, glm::dot(start, local));
    // atan2 gives negative angles for the second half of the turn; (-1, 0) goes from -90 to 270
    // degrees.
    if (angle < 0) angle += kTwoPi;
    return angle < amount * kTwoPi ? 1.0f : 0.0f;
}

// The meaning of some fields depends on the kind in params.x. shape.z is the corner radius of a
// shape but the scale from sample to pixels of a glyph; params.w is the edge softness of a shape
// but the dilation of a glyph. params.y and params.z hold the fill amount and mode for both.
glm::vec4 Shade(const Fragment& f, const FontAtlas* atlas) {
    const auto kind = static_cast<UiQuadKind>(static_cast<int>(std::lround(f.params.x)));
    const glm::vec2 half(f.shape.x, f.shape.y);
    const float outline = f.shape.w;
    float fill = 0, outer = 0;
    if (kind == UiQuadKind::Shape) {
        // The floor keeps the divisions below from dividing by zero for a hard edge.
        const float softness = std::max(f.params.w, 1e-3f);
        const float distance = RoundedBoxDistance(f.local, half, f.shape.z);
        outer = Saturate(0.5f - distance / softness);
        // A shape's outline lies inside its edge: with outline 3, fill is one half at distance -3.
        // A glyph's outline grows outward instead, by being added to outer.
        fill = Saturate(0.5f - (distance + outline) / softness);
    } else {
        // Pixels inside the glyph's outline (negative outside), moved out by the dilation.
        const float sample = atlas ? atlas->Sample(f.uv) : 0.0f;
        const float inside = (sample - kOnEdge) * f.shape.z + f.params.w;
        fill = Saturate(inside + 0.5f);
        outer = Saturate(inside + outline + 0.5f);
    }
    // With no outline color2 equals color and outer equals fill.
    glm::vec4 color = Mix(f.color2, f.color, fill);
    color.a *= outer * FillMask(f.local, half, static_cast<UiFillMode>(std::lround(f.params.z)),
                                f.params.y);
    return color;
}

// Expects the corners in the order top-left, top-right, bottom-right, bottom-left. A quad without
// width or height uses t = 0 instead of dividing by zero.
Fragment Interpolate(const UiVertex (&quad)[4], glm::vec2 point) {
    const glm::vec2 size = quad[2].position - quad[0].position;
    const float tx = size.x != 0 ? (point.x - quad[0].position.x) / size.x : 0.0f;
    const float ty = size.y != 0 ? (point.y - quad[0].position.y) / size.y : 0.0f;
    auto lerp2 = [&](glm::vec2 UiVertex::*member) {
        const glm::vec2 top = quad[0].*member + (quad[1].*member - quad[0].*member) * tx;
        const glm::vec2 bottom = quad[3].*member + (quad[2].*member - quad[3].*member) * tx;
        return top + (bottom - top) * ty;
    };
    auto colour = [&](uint8_t(UiVertex::*member)[4]) {
        glm::vec4 top, bottom;
        for (int i = 0; i < 4; ++i) {
            // The bytes are promoted to int before subtracting, so a falling colour gives a
            // negative step rather than wrapping round.
            top[i] = ((quad[0].*member)[i] + ((quad[1].*member)[i] - (quad[0].*member)[i]) * tx);
            bottom[i] = ((quad[3].*member)[i] + ((quad[2].*member)[i] - (quad[3].*member)[i]) * tx);
        }
        return (top + (bottom - top) * ty) / 255.0f;
    };
    Fragment f;
    f.uv = lerp2(&UiVertex::uv);
    f.local = lerp2(&UiVertex::local);
    f.color = colour(&UiVertex::color);
    f.color2 = colour(&UiVertex::color2);
    // Taken from the first vertex without interpolation, so the four vertices must carry equal
    // shape and params.
    f.shape = quad[0].shape;
    f.params = quad[0].params;
    return f;
}

glm::vec4 ReferencePixel(const UiDrawList& list, glm::vec2 point) {
    glm::vec4 out(0.0f);  // premultiplied rgb, alpha
    const std::vector<UiVertex>& vertices = list.vertices();
    for (size_t q = 0; q < list.quadCount(); ++q) {
        UiVertex quad[4];
        std::copy_n(vertices.begin() + q * UiDrawList::kVerticesPerQuad, 4, quad);
        const glm::vec2 min = quad[0].position, max = quad[2].position;
        // The left and top edges belong to the quad, the right and bottom ones don't, so a point
        // on the edge shared by two neighbours is blended once.
        if (point.x < min.x || point.x >= max.x || point.y < min.y || point.y >= max.y) continue;
        const glm::vec4 src = Shade(Interpolate(quad, point), list.AtlasOfQuad(q));
        // Shade returns straight alpha, so its rgb is multiplied here while out already is. White
        // at alpha 0.5 over nothing leaves rgb 0.5 and alpha 0.5.
        const glm::vec3 rgb = glm::vec3(src) * src.a + glm::vec3(out) * (1.0f - src.a);
        out = glm::vec4(rgb, src.a + out.a * (1.0f - src.a));
    }
    return out;
}

}  // namespace engine::ui_shader
