// The GLSL ES 3.00 programs: the lit scene, the shadow map's depth-only pass, the sky, and the
// blended world text and particles.
#pragma once

#include <string>

namespace engine::render::gl {

// Instance attribute locations shared by the scene and shadow programs (see InstanceData).
enum AttributeLocation : unsigned {
    kPosition = 0,
    kNormal = 1,
    kModelRow0 = 2,  // three rows
    kColor = 5,
    kSecondColor = 6,
    kSurface = 7,
    kEmission = 8,
    kAttributeCount = 9,
};

// "#version 300 es" and high float precision: the start of every fragment source joined here.
extern const char* const kShaderHeader;
// The header, the sky's light (skyLight() and its uniforms), the fog (fogged() and uFog) and
// the display curve (toDisplay(), shoulder()), then source: a lit program's fragment shader.
std::string LitFragmentSource(const char* source);
// The header and the fog, then source.
std::string FoggedFragmentSource(const char* source);

extern const char* const kSceneVertexShader;
// Goes after the lit program's shared chunks (LitFragmentSource).
extern const char* const kSceneFragmentShader;
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
// A flat picture: positions and base colours only (see RenderFrame::flat).
extern const char* const kFlatVertexShader;
extern const char* const kFlatFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

// Particles read four instance attributes from location 0 (see ParticleInstance) and make their
// corners from gl_VertexID. The fragment sources go after kParticleLighting, both after the lit
// program's shared chunks (LitFragmentSource).
extern const char* const kParticleLighting;
extern const char* const kParticleQuadVertexShader;
extern const char* const kParticleQuadFragmentShader;
extern const char* const kParticleCubeVertexShader;
extern const char* const kParticleCubeFragmentShader;

// World text reads six instance attributes from location 0 (see GlyphInstance).
extern const char* const kTextVertexShader;
// Goes after the header and the fog (FoggedFragmentSource).
extern const char* const kTextFragmentShader;

}  // namespace engine::render::gl
