// World text shader sources: glyph quads cut from a font's distance atlas, the letters filled and
// outlined from the distance, smoothed over one screen pixel whatever the size on screen.
#include "engine/backends/gl/internal/glsl_text.h"
#include "engine/backends/gl/internal/shaders.h"

namespace engine::render::gl {

// Each instance is one glyph: a corner, two edge vectors and a uv rectangle, with three distance
// settings packed into the spare w components. Vertex 2 has c = (1, 1), so it lands at the corner
// plus both edges and takes iUv.zw. The flat outputs are the same at all six vertices.
constexpr GlslText kTextVertexShaderText(R"(#version 300 es
layout(location = 0) in vec4 iCorner;
layout(location = 1) in vec4 iEdgeX;
layout(location = 2) in vec4 iEdgeY;
layout(location = 3) in vec4 iUv;
layout(location = 4) in vec4 iColor;
layout(location = 5) in vec4 iOutline;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec4 vOutline;
flat out vec3 vDistance;  // texels per atlas unit, outline texels, bold texels

const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                 vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));

void main() {
    vec2 c = kCorners[gl_VertexID];
    vec3 world = iCorner.xyz + iEdgeX.xyz * c.x + iEdgeY.xyz * c.y;
    vUv = mix(iUv.xy, iUv.zw, c);
    vWorld = world;
    vColor = iColor;
    vOutline = iOutline;
    vDistance = vec3(iCorner.w, iEdgeX.w, iEdgeY.w);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)");
const char* const kTextVertexShader = kTextVertexShaderText.text;

// A stored 128 is the letter's edge. With vDistance.x = 8 and no bold, a stored 160 gives 32 / 255
// * 8, about 1 texel inside. Dividing by fwidth turns texels into screen pixels, and its floor of
// 1e-3 avoids a division by zero. The discard also keeps empty parts of the quad from writing
// depth, which would hide what is drawn behind them later. Fog is mixed in before the
// multiplication by alpha, as the pass's blending expects.
constexpr GlslText kTextFragmentShaderText(R"(
in vec2 vUv;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vOutline;
flat in vec3 vDistance;

uniform sampler2D uAtlas;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;  // the sky's horizon colour as shown

out vec4 fragColor;

void main() {
    // Texels inside the letter's outline (negative outside), bold included.
    float inside = (texture(uAtlas, vUv).r - 128.0 / 255.0) * vDistance.x + vDistance.z;
    float pixel = max(fwidth(inside), 1e-3);
    float fill = clamp(inside / pixel + 0.5, 0.0, 1.0);
    float outer = clamp((inside + vDistance.y) / pixel + 0.5, 0.0, 1.0);
    vec4 colour = mix(vOutline, vColor, fill);
    float alpha = colour.a * outer;
    if (alpha < 1.0 / 255.0) discard;
    vec3 rgb = fogged(colour.rgb, distance(vWorld, uCameraPosition), uFogColour);
    fragColor = vec4(rgb * alpha, alpha);
}
)");
const char* const kTextFragmentShader = kTextFragmentShaderText.text;

}  // namespace engine::render::gl
