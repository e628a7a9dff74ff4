// Particle shader sources. Particles arrive in linear colour and are drawn blended with
// premultiplied alpha, so glowing sparks can add light (alpha 0, colour > 0) in the same call as
// puffs that cover what is behind them. The shapes of puffs and sparks are drawn in the fragment
// shader; no texture is needed.
#include "engine/backends/gl/internal/glsl_text.h"
#include "engine/backends/gl/internal/shaders.h"

namespace engine::render::gl {

// Looks as numbered in ParticleLook: 0 puff, 1 spark, 2 confetti, 3 debris.
constexpr GlslText kParticleQuadVertexShaderText(R"(#version 300 es
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iAxisRotation;
layout(location = 3) in vec4 iLook;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;

out vec2 vCorner;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec2 vLook;

const vec2 kCorners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                 vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));

void main() {
    vec2 c = kCorners[gl_VertexID];
    vec3 centre = iPositionSize.xyz;
    float radius = iPositionSize.w * 0.5;
    float angle = iAxisRotation.w;
    vec3 world;
    vec3 normal;
    if (iLook.x > 1.5) {
        // Confetti: a strip lying along its axis, turned about it, so it flips face-on and
        // edge-on as it tumbles.
        vec3 u = iAxisRotation.xyz;
        vec3 side = normalize(cross(u, abs(u.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
        vec3 v = side * cos(angle) + cross(u, side) * sin(angle);
        world = centre + (u * c.x + v * (c.y * 0.6)) * radius;
        normal = cross(u, v);
    } else {
        // Puffs and sparks face the camera, turned in the picture's plane.
        vec2 r = vec2(c.x * cos(angle) - c.y * sin(angle), c.x * sin(angle) + c.y * cos(angle));
        world = centre + (uCameraRight * r.x + uCameraUp * r.y) * radius;
        normal = uCameraPosition - centre;
    }
    vCorner = c;
    vWorld = world;
    vNormal = normal;
    vColor = iColor;
    vLook = iLook.xy;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)");
const char* const kParticleQuadVertexShader = kParticleQuadVertexShaderText.text;

// Shared by both particle fragment shaders: the sun and the output.
constexpr GlslText kParticleLightingText(R"(
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;

out vec4 fragColor;

// albedo lit from normal n (facing the camera), blended towards its own colour by the glow:
// emissive 0 is lit by the scene, 1 shows its own colour, above 1 is brighter still.
vec3 shade(vec3 albedo, vec3 n, float emissive, float wrap) {
    float diffuse = clamp((dot(n, uToLight) + wrap) / (1.0 + wrap), 0.0, 1.0);
    vec3 lit = albedo * (skyLight(n) * uAmbient + uLightColor * diffuse);
    return mix(lit, albedo, min(emissive, 1.0)) + albedo * max(emissive - 1.0, 0.0);
}

// Premultiplied output, fogged towards the horizon like the scene; `additive` (0..1) lets the
// colour add to what is behind instead of covering it.
void emit(vec3 linear, vec3 world, float alpha, float additive) {
    vec3 colour = fogged(shoulder(linear), distance(world, uCameraPosition), uSkyHorizon);
    fragColor = vec4(toDisplay(colour) * alpha, alpha * (1.0 - additive));
}
)");
const char* const kParticleLighting = kParticleLightingText.text;

// There is no #version line here because LitFragmentSource puts one in front. A puff is full up to
// r = 0.2, half covered at r = 0.6 and empty from r = 1, so the quad's corners never show. A
// spark's rays are multiplied by 1 - q.y or 1 - q.x, which brings them to nothing at the quad's
// edge; core, rays and halo can add up to more than 1 in the middle, hence the clamp.
constexpr GlslText kParticleQuadFragmentShaderText(R"(
in vec2 vCorner;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec2 vLook;

// Coverage of the look's shape at corner coordinates c (-1..1 across the quad).
float coverage(float look, vec2 c) {
    float r = length(c);
    if (look < 0.5) {  // puff: a soft round blob, densest in the middle
        float a = 1.0 - smoothstep(0.2, 1.0, r);
        return a * a * (3.0 - 2.0 * a);
    }
    if (look < 1.5) {  // spark: a bright core, four thin rays and a faint halo
        vec2 q = abs(c);
        float rays = max(exp(-q.x * 26.0) * (1.0 - q.y), exp(-q.y * 26.0) * (1.0 - q.x));
        float core = exp(-r * r * 16.0);
        float halo = 0.3 * (1.0 - smoothstep(0.0, 1.0, r));
        return clamp(core + rays + halo, 0.0, 1.0);
    }
    return 1.0;  // confetti: the whole strip
}

void main() {
    float look = vLook.x;
    float alpha = vColor.a * coverage(look, vCorner);
    if (alpha < 1.0 / 255.0) discard;
    vec3 n = normalize(vNormal);
    vec3 toCamera = normalize(uCameraPosition - vWorld);
    if (dot(n, toCamera) < 0.0) n = -n;  // both sides of a confetti strip are lit the same
    float emissive = vLook.y;
    vec3 colour = shade(vColor.rgb, n, emissive, look < 1.5 ? 1.0 : 0.4);
    if (look < 0.5) colour *= 0.92 + 0.16 * (vCorner.y * 0.5 + 0.5);  // puffs lighter on top
    float additive = look > 0.5 && look < 1.5 ? 0.8 * min(emissive, 1.0) : 0.0;
    emit(colour, vWorld, alpha, additive);
}
)");
// Looks arrive as floats, so the shader above compares against the halves between the numbers. A
// puff's or spark's normal is the same over the whole quad, so its light does not vary across it;
// only the 0.92 to 1.08 ramp gives puffs some shape. A spark with emissive 1 and alpha 1 gets
// additive 0.8 and so writes alpha 0.2. Pixels under 1/255 are dropped, as they would hardly
// change the picture.
const char* const kParticleQuadFragmentShader = kParticleQuadFragmentShaderText.text;

// The #version line must come first in the source, so the raw string starts with it directly. Each
// face's two edge directions come from its normal: n.yzx is another axis at right angles to n, and
// the cross product gives the third. Vertex 20, for example, is face 3, corner 2: n = (0, -1, 0),
// t = (-1, 0, 0), b = (0, 0, -1), and the local corner is (-0.5, -0.31, -0.4).
constexpr GlslText kParticleCubeVertexShaderText(R"(#version 300 es
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iAxisRotation;
layout(location = 3) in vec4 iLook;

uniform mat4 uViewProjection;

out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec2 vLook;

const vec3 kFaces[6] = vec3[6](vec3(1.0, 0.0, 0.0), vec3(-1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0),
                               vec3(0.0, -1.0, 0.0), vec3(0.0, 0.0, 1.0), vec3(0.0, 0.0, -1.0));
const vec2 kCorners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                 vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
// A chip of brick rather than a perfect cube.
const vec3 kChip = vec3(1.0, 0.62, 0.8);

vec3 turn(vec3 v, vec3 k, float angle) {
    float c = cos(angle), s = sin(angle);
    return v * c + cross(k, v) * s + k * dot(k, v) * (1.0 - c);
}

void main() {
    int face = gl_VertexID / 6;
    vec2 c = kCorners[gl_VertexID - face * 6];
    vec3 n = kFaces[face];
    vec3 t = n.yzx;
    vec3 b = cross(n, t);
    vec3 local = (n + t * c.x + b * c.y) * 0.5 * kChip;
    vec3 axis = iAxisRotation.xyz;
    float angle = iAxisRotation.w;
    vec3 world = iPositionSize.xyz + turn(local, axis, angle) * iPositionSize.w;
    vWorld = world;
    vNormal = turn(normalize(n / kChip), axis, angle);
    vColor = iColor;
    vLook = iLook.xy;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)");
// Here iPositionSize.w is the longest edge: size 2 makes a chip of 2 by 1.24 by 1.6. turn is
// Rodrigues' rotation formula and needs an axis of length 1; any other length would distort the
// chip as well as turn it.
const char* const kParticleCubeVertexShader = kParticleCubeVertexShaderText.text;

// Debris is drawn with depth writes on, so the discard also keeps a chip that has faded out from
// hiding what is drawn after it. With additive 0 the written alpha is the particle's own, so a
// half-faded chip still blends. Wrap 0.3 leaves a face at right angles to the sun about 0.23 of
// its light.
constexpr GlslText kParticleCubeFragmentShaderText(R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec2 vLook;

void main() {
    if (vColor.a < 1.0 / 255.0) discard;
    vec3 colour = shade(vColor.rgb, normalize(vNormal), vLook.y, 0.3);
    emit(colour, vWorld, vColor.a, 0.0);
}
)");
const char* const kParticleCubeFragmentShader = kParticleCubeFragmentShaderText.text;

}  // namespace engine::render::gl
