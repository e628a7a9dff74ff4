// The particle pass; see particle_pass.h.
#include "engine/backends/gl/internal/particle_pass.h"

#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include "engine/backends/gl/internal/gl_objects.h"
#include "engine/backends/gl/internal/shaders.h"

namespace engine::render::gl {
namespace {

// The vec4 inputs at locations 0 to 3 of both particle vertex shaders. Init switches on this many
// and PointAt points this many, so a new input needs the shaders, this count and ParticleInstance
// changed together.
constexpr GLuint kParticleAttributes = 4;
// Vertices each instance is made of (gl_VertexID picks the corner).
constexpr GLsizei kQuadVertices = 6;
// Six faces of six vertices; the cube shader finds the face as gl_VertexID / 6.
constexpr GLsizei kCubeVertices = 36;

}  // namespace

void ParticlePass::StartPrograms() {
    for (auto [vertex, fragment] :
         {std::pair{kParticleQuadVertexShader, kParticleQuadFragmentShader},
          {kParticleCubeVertexShader, kParticleCubeFragmentShader}}) {
        // The joined source is a temporary string that lives until the call returns. It must equal
        // what Build passes, or BuildProgram finds no started program to take over.
        StartProgram(vertex, FragmentSource(fragment).c_str());
    }
}

std::string ParticlePass::FragmentSource(const char* fragment) {
    return LitFragmentSource((std::string(kParticleLighting) + fragment).c_str());
}

// The locations are read only after a successful build. The cube shaders declare no uCameraRight
// or uCameraUp, so those stay -1 for cubes_, and GL ignores a glUniform call on location -1.
bool ParticlePass::Build(Program* program, const char* vertex, const char* fragment,
                         std::string* error) {
    const std::string fragmentSource = FragmentSource(fragment);
    program->id = BuildProgram(vertex, fragmentSource.c_str(), error);
    if (!program->id) return false;
    auto at = [program](const char* name) { return glGetUniformLocation(program->id, name); };
    program->viewProjection = at("uViewProjection");
    program->cameraPosition = at("uCameraPosition");
    program->cameraRight = at("uCameraRight");
    program->cameraUp = at("uCameraUp");
    program->lighting = LightingUniforms::Locate(program->id);
    return true;
}

bool ParticlePass::Init(std::string* error) {
    // When the quads fail the cubes are not tried. When only the cubes fail, quads_ keeps its
    // program until Release.
    if (!Build(&quads_, kParticleQuadVertexShader, kParticleQuadFragmentShader, error) ||
        !Build(&cubes_, kParticleCubeVertexShader, kParticleCubeFragmentShader, error)) {
        return false;
    }
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // The vertex array remembers these switches. Divisor 1 moves an attribute on once per instance
    // instead of once per vertex; where the data lies is left to PointAt.
    for (GLuint location = 0; location < kParticleAttributes; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return true;
}

// Everything is set back to 0 or -1, so a second call, or one after an Init that stopped half way,
// deletes nothing twice.
void ParticlePass::Release() {
    for (Program* program : {&quads_, &cubes_}) {
        if (program->id) glDeleteProgram(program->id);
        *program = Program{};
    }
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (instances_) glDeleteBuffers(1, &instances_);
    vertexArray_ = instances_ = 0;
}

void ParticlePass::SetUniforms(const Program& p, const RenderFrame& frame) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(frame.camera.viewProjection));
    glUniform3fv(p.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    // The camera's right and up axes in the world: the first two rows of the view matrix.
    const glm::mat4& view = frame.camera.view;
    // glm indexes a matrix by column first, so view[0][0], view[1][0], view[2][0] runs along row
    // 0. Normalising takes out any scale in the view.
    const glm::vec3 right = glm::normalize(glm::vec3(view[0][0], view[1][0], view[2][0]));
    const glm::vec3 up = glm::normalize(glm::vec3(view[0][1], view[1][1], view[2][1]));
    glUniform3fv(p.cameraRight, 1, glm::value_ptr(right));
    glUniform3fv(p.cameraUp, 1, glm::value_ptr(up));
    p.lighting.Set(frame);
}

// OpenGL ES 3.0 draws have no base instance, so a batch's start goes into the attribute offsets:
// attribute 2 of instance `first` begins 32 bytes into that instance. glVertexAttribPointer
// records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so both must be bound
// before the call.
void ParticlePass::PointAt(uint32_t first) {
    const size_t base = static_cast<size_t>(first) * sizeof(ParticleInstance);
    for (GLuint i = 0; i < kParticleAttributes; ++i) {
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    }
}

void ParticlePass::Draw(const RenderFrame& frame, FrameStats* stats) {
    if (frame.particleBatches.empty() || frame.particles.empty()) return;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // All batches' particles go up in one call, and each batch then draws its own range. Giving
    // the buffer new storage every frame lets the driver avoid waiting for draws that still read
    // the old one.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(frame.particles.size() * sizeof(ParticleInstance)),
                 frame.particles.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    // Premultiplied colour; the picture's own alpha stays as the scene left it.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Confetti strips are seen from both sides, so neither may be culled.
    glDisable(GL_CULL_FACE);
    for (const ParticleBatch& batch : frame.particleBatches) {
        // A batch that reaches past the uploaded particles is left out whole: first 90 with count
        // 20 out of 100 gives 110 > 100.
        if (batch.count == 0 || batch.first + batch.count > frame.particles.size()) continue;
        const bool cubes = batch.shape == ParticleShape::Cubes;
        SetUniforms(cubes ? cubes_ : quads_, frame);
        // Set for every batch, as cubes and quads may follow each other in any order.
        glDepthMask(cubes ? GL_TRUE : GL_FALSE);
        PointAt(batch.first);
        glDrawArraysInstanced(GL_TRIANGLES, 0, cubes ? kCubeVertices : kQuadVertices,
                              static_cast<GLsizei>(batch.count));
        ++stats->drawCalls;
        stats->triangles += ParticleTriangles(batch.shape) * batch.count;
    }
    // glClear obeys the depth mask too, so leaving it off after a quad batch would keep a later
    // depth clear from working. The depth test and its function, and culling being off, stay as
    // this pass set them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::render::gl
