// Shader sources. Colours arrive as display colours and are lit in linear light; the sky is
// drawn in display colours so its top and horizon colours appear exactly as given.
#include "engine/backends/gl/internal/shaders.h"
#include "engine/backends/gl/internal/glsl_text.h"

namespace engine::render::gl {

// The instance transform comes as three rows of a 3x4 matrix, so each world coordinate is one dot
// product: iRow0 = (1, 0, 0, 5) moves x by 5. The shadow and flat shaders below read the rows at
// the same locations 2 to 4, so the locations must change in all three together.
constexpr GlslText kSceneVertexShaderText(R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iSecond;
layout(location = 7) in vec4 iSurface;
layout(location = 8) in vec4 iEmission;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vShadow;
flat out vec4 vColor;
flat out vec4 vSecond;
flat out vec4 vSurface;
flat out vec3 vEmission;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
    vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
    vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
    // The cofactor matrix keeps normals at right angles to surfaces under any scale.
    vec3 normal = normalize(mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1)) * aNormal);
    vWorld = world;
    vNormal = normal;
    vLocal = aPosition;
    // Looked up a little off the surface, so a face does not shadow itself.
    vShadow = uShadowMatrix * vec4(world + normal * uShadowNormalOffset, 1.0);
    vColor = iColor;
    vSecond = iSecond;
    vSurface = iSurface;
    vEmission = iEmission.rgb;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)");
// An example of the cofactor matrix above: a stretch by 2 along x gives the diagonal (1, 2, 2), so
// a normal (1, 1, 0) becomes (1, 2, 0) before normalising and leans away from the stretched axis,
// as the surface does. Using cofactors avoids dividing by the determinant. vLocal stays unscaled,
// so patterns stretch with the mesh.
const char* const kSceneVertexShader = kSceneVertexShaderText.text;

// Follows the chunks of LitFragmentSource, which supply skyLight, fogged, shoulder, toDisplay and
// uSkyHorizon. sampler2DShadow has no default precision in GLSL ES, so it is set here. The
// instance values are packed: vColor.a is the pattern's scale, vSecond.a its kind, and vSurface
// holds gloss, metal, flat shading and whether shadows are received. In patternMask, scale 4
// repeats stripes every 0.25 units, half of each in the second colour; the added 1e-4 keeps w
// above zero, since smoothstep is undefined when its edges meet.
constexpr GlslText kSceneFragmentShaderText(R"(
precision highp sampler2DShadow;

in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vShadow;
flat in vec4 vColor;
flat in vec4 vSecond;
flat in vec4 vSurface;
flat in vec3 vEmission;

uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uShadowOn;
uniform vec4 uShadowParams;   // strength, filter step in map units, fade start, fade end
uniform sampler2DShadow uShadowMap;

out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

// How much of the second colour shows here: 0 base, 1 second, smoothed over about a pixel.
float patternMask(vec3 p, float scale, float kind) {
    if (kind < 0.5) return 0.0;
    vec3 q = p * scale;
    if (kind < 1.5) {  // stripes
        float d = abs(fract(q.y) - 0.5);
        float w = fwidth(q.y) * 0.75 + 1e-4;
        return 1.0 - smoothstep(0.25 - w, 0.25 + w, d);
    }
    if (kind < 2.5) {  // dots
        vec3 cell = q + 0.5;
        float d = length(fract(cell) - 0.5);
        float w = length(fwidth(q)) * 0.5 + 1e-4;
        return 1.0 - smoothstep(0.3 - w, 0.3 + w, d);
    }
    if (kind < 3.5) {  // checks; offset so no cell border lies on a unit shape's face
        vec3 c = q + 0.5;
        float s = sin(3.14159265 * c.x) * sin(3.14159265 * c.y) * sin(3.14159265 * c.z);
        float w = fwidth(s) + 1e-4;
        return smoothstep(-w, w, s);
    }
    float w = fwidth(p.x) + 1e-4;  // two-tone
    return smoothstep(-w, w, p.x);
}

float shadowLight() {
    if (uShadowOn < 0.5 || vSurface.w < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float spread = uShadowParams.y;
    float sum = 0.0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(i), float(j)) * spread, p.z));
    }
    float lit = sum / 9.0;
    float fade = smoothstep(uShadowParams.z, uShadowParams.w, distance(vWorld, uCameraPosition));
    return mix(1.0, mix(lit, 1.0, fade), uShadowParams.x);
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    if (vSurface.z > 0.5) {  // flat: the face's own normal, turned to the camera
        n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
        if (dot(n, v) < 0.0) n = -n;
    }
    float mask = patternMask(vLocal, vColor.a, vSecond.a);
    vec3 albedo = toLinear(mix(vColor.rgb, vSecond.rgb, mask));
    float gloss = vSurface.x;
    float metal = vSurface.y;

    // Wrapped diffuse: light reaches a little past the terminator, for soft rounded shapes.
    float facing = dot(n, uToLight);
    float diffuse = clamp((facing + 0.3) / 1.3, 0.0, 1.0);
    float shadow = shadowLight();
    vec3 ambient = skyLight(n) * uAmbient;
    vec3 colour = albedo * (1.0 - 0.85 * metal) * (ambient + uLightColor * diffuse * shadow);

    vec3 h = normalize(uToLight + v);
    float power = mix(8.0, 160.0, gloss);
    float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 64.0;
    vec3 specColour = mix(vec3(0.04), albedo, metal);
    colour += specColour * uLightColor * highlight * gloss * shadow * step(0.0, facing);

    // Sky reflections: strong on metal, at grazing angles on glossy paint. What lies below the
    // horizon reflects darker, as the ground would: polished metal shows its bright sky and
    // darker earth halves instead of one washed-out tint.
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 mirrored = reflect(-v, n);
    vec3 reflected = skyLight(mirrored) * mix(0.3, 1.0, smoothstep(-0.35, 0.05, mirrored.y));
    colour += reflected * mix(fresnel * gloss * 0.5, 1.0, metal) * mix(vec3(1.0), albedo, metal);
    // A soft rim in the horizon colour keeps silhouettes readable against the track.
    colour += uSkyHorizon * fresnel * 0.12;
    colour = shoulder(colour + vEmission);
    colour = fogged(colour, distance(vWorld, uCameraPosition), uSkyHorizon);
    fragColor = vec4(toDisplay(colour), 1.0);
}
)");
// In the shader above, points outside the shadow map count as lit. Inside, nine lookups are
// averaged: 4 of 9 lit at strength 0.5 gives about 0.72, rising to 1 over the fade distance.
// Diffuse light is 0.23 at right angles to the sun and ends at facing = -0.3, while step cuts the
// highlight at 0. Metal keeps 15% of the diffuse light and mirrors the sky tinted by its albedo.
// Emission is added before shoulder so that it rolls off too; fog comes after, so fully fogged
// pixels end in exactly the horizon colour.
const char* const kSceneFragmentShader = kSceneFragmentShaderText.text;

// Must place vertices just as the scene shader does, or shadows come away from their objects.
// Normals at location 1 are not needed for depth.
constexpr GlslText kShadowVertexShaderText(R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
uniform mat4 uShadowViewProjection;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uShadowViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)");
const char* const kShadowVertexShader = kShadowVertexShaderText.text;

// Depth is written from gl_Position without help from the shader, so main stays empty; OpenGL ES
// still needs a fragment stage for the program to draw.
constexpr GlslText kShadowFragmentShaderText(R"(#version 300 es
precision mediump float;
void main() {}
)");
const char* const kShadowFragmentShader = kShadowFragmentShaderText.text;

// Only iColor.rgb is used, since its alpha is the pattern scale in the scene shader. vColor is
// flat here and in the fragment shader: GLSL ES 3.00 wants both stages to agree on that.
constexpr GlslText kFlatVertexShaderText(R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProjection;
flat out vec3 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vColor = iColor.rgb;
    gl_Position = uViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)");
const char* const kFlatVertexShader = kFlatVertexShaderText.text;

// The colour as given: no light, pattern, fog or display curve.
constexpr GlslText kFlatFragmentShaderText(R"(#version 300 es
precision mediump float;
flat in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)");
const char* const kFlatFragmentShader = kFlatFragmentShaderText.text;

// One triangle over the whole screen, at the far plane, so it fills only where nothing is drawn.
constexpr GlslText kSkyVertexShaderText(R"(#version 300 es
out float vScreenY;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vScreenY = corner.y;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)");
// Drawn as three vertices without attributes: IDs 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a
// triangle that contains the whole screen. z = w puts the depth at exactly 1, which passes against
// a buffer cleared to 1 with GL_LEQUAL but not with GL_LESS.
const char* const kSkyVertexShader = kSkyVertexShaderText.text;

// uHorizonY is in the same -1 to 1 screen range as vScreenY. With the horizon at 0.2, a pixel at
// 0.6 is 0.4 / 0.8 = half way to the top colour. The 1e-3 floor prevents a division by zero when
// the horizon sits on the screen's edge; with it beyond an edge, only one of the two gradients
// shows.
constexpr GlslText kSkyFragmentShaderText(R"(#version 300 es
precision highp float;
in float vScreenY;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uHorizonY;
out vec4 fragColor;
void main() {
    float y = vScreenY;
    vec3 colour;
    if (y >= uHorizonY) {
        float t = clamp((y - uHorizonY) / max(1.0 - uHorizonY, 1e-3), 0.0, 1.0);
        colour = mix(uHorizon, uTop, t);
    } else {
        float t = clamp((uHorizonY - y) / max(uHorizonY + 1.0, 1e-3), 0.0, 1.0);
        colour = mix(uHorizon, uGround, t);
    }
    fragColor = vec4(colour, 1.0);
}
)");
const char* const kSkyFragmentShader = kSkyFragmentShaderText.text;

}  // namespace engine::render::gl
