// The light, the sky's ambient colours and the fog: uniforms every lit program (the scene's
// meshes, the particles) reads alike, located and set in one place.
#pragma once

#include <GLES3/gl3.h>

#include "engine/render/render_backend.h"

namespace engine::render::gl {

struct LightingUniforms {
    GLint toLight = -1, lightColor = -1, skyTop = -1, skyHorizon = -1, skyGround = -1;
    GLint ambient = -1, fog = -1;

    // The locations in a linked program (-1 for the ones it does not use).
    static LightingUniforms Locate(GLuint program);
    // Sets them from the frame on the program in use; sky colours go in as linear light.
    void Set(const RenderFrame& frame) const;
};

}  // namespace engine::render::gl
