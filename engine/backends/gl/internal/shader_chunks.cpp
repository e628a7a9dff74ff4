// GLSL shared by several programs, written once and joined in front of each program's own
// source: the sky's light, the distance fog and the display curve.
#include <string>

#include "engine/backends/gl/internal/glsl_text.h"
#include "engine/backends/gl/internal/shaders.h"

namespace engine::render::gl {

// #version must be the first line of a shader, so this goes before every chunk. Fragment shaders
// have no default float precision in GLSL ES, hence the second line.
const char* const kShaderHeader = "#version 300 es\nprecision highp float;\n";

// Both halves give the horizon colour at d.y = 0, so there is no seam; the ground colour is
// reached at -0.5 and the top colour at about 0.67.
constexpr GlslText kSkyLightChunkText(R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;

// Light from the sky in direction d: the gradient seen from the middle of the scene.
vec3 skyLight(vec3 d) {
    vec3 below = mix(uSkyHorizon, uSkyGround, clamp(-d.y * 2.0, 0.0, 1.0));
    vec3 above = mix(uSkyHorizon, uSkyTop, clamp(d.y * 1.5, 0.0, 1.0));
    return d.y >= 0.0 ? above : below;
}
)");
const char* const kSkyLightChunk = kSkyLightChunkText.text;

// With fog from 10 to 30, depth 20 is mixed half and half. The test also avoids dividing by zero.
constexpr GlslText kFogChunkText(R"(
uniform vec2 uFog;  // start, end; off when end <= start

// colour seen from depth away, faded smoothly into fogColour between the fog's start and end.
vec3 fogged(vec3 colour, float depth, vec3 fogColour) {
    if (uFog.y > uFog.x) {
        float f = clamp((depth - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        colour = mix(colour, fogColour, f * f * (3.0 - 2.0 * f));
    }
    return colour;
}
)");
const char* const kFogChunk = kFogChunkText.text;

// shoulder takes 1.0 to about 0.91 and stays within 1 however bright the input.
constexpr GlslText kDisplayChunkText(R"(
vec3 toDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// Bright light rolls off smoothly towards white instead of clipping: unchanged up to 0.75.
vec3 shoulder(vec3 c) {
    vec3 over = max(c - 0.75, vec3(0.0));
    return min(c, vec3(0.75)) + 0.25 * (1.0 - exp(-over / 0.25));
}
)");
const char* const kDisplayChunk = kDisplayChunkText.text;

// GLSL needs functions declared before use, so the chunks precede the source that calls them.
std::string LitFragmentSource(const char* source) {
    return std::string(kShaderHeader) + kSkyLightChunk + kFogChunk + kDisplayChunk + source;
}

std::string FoggedFragmentSource(const char* source) {
    return std::string(kShaderHeader) + kFogChunk + source;
}

}  // namespace engine::render::gl
