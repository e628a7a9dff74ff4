// Draws the frame's particle batches over the opaque scene and the sky: blended with
// premultiplied alpha, depth-tested against the scene, lit by the sun and the sky and fogged
// like it. Quads do not write depth (they are sorted far to near); debris cubes do.
#pragma once

#include <GLES3/gl3.h>

#include <string>

#include "engine/backends/gl/internal/lighting_uniforms.h"
#include "engine/render/render_backend.h"

namespace engine::render::gl {

class ParticlePass {
public:
    ParticlePass() = default;
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // Builds the programs and buffers; false (with *error) when they cannot be made.
    bool Init(std::string* error);
    // Starts the programs Init builds (see StartProgram).
    static void StartPrograms();
    // Frees the GL objects; the context must be current.
    void Release();
    // Draws into the bound framebuffer, whose depth holds the opaque scene.
    void Draw(const RenderFrame& frame, FrameStats* stats);

private:
    struct Program {
        GLuint id = 0;
        GLint viewProjection = -1, cameraPosition = -1, cameraRight = -1, cameraUp = -1;
        LightingUniforms lighting;
    };
    // A fragment source of the pass whole: built ahead and built for use the same way.
    static std::string FragmentSource(const char* fragment);
    static bool Build(Program* program, const char* vertex, const char* fragment,
                      std::string* error);
    static void SetUniforms(const Program& program, const RenderFrame& frame);
    void PointAt(uint32_t first);

    Program quads_;
    Program cubes_;
    GLuint vertexArray_ = 0;
    GLuint instances_ = 0;
};

}  // namespace engine::render::gl
