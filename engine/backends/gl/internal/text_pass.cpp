// The world text pass; see text_pass.h.
#include "engine/backends/gl/internal/text_pass.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/gl/internal/gl_objects.h"
#include "engine/backends/gl/internal/shaders.h"
#include "engine/text/font_atlas.h"

namespace engine::render::gl {
namespace {

// The vertex shader's six vec4 inputs, at locations 0 to 5. Input i lies i * 16 bytes into a
// GlyphInstance.
constexpr GLuint kGlyphAttributes = 6;
// Two triangles; the vertex shader looks up each corner in its six-entry table by gl_VertexID, so
// no vertex buffer is needed.
constexpr GLsizei kGlyphQuadVertices = 6;

}  // namespace

// Must join exactly the sources Init joins, or the program started here is not the one Init
// builds.
void TextPass::StartPrograms() {
    StartProgram(kTextVertexShader, FoggedFragmentSource(kTextFragmentShader).c_str());
}

bool TextPass::Init(std::string* error) {
    program_ =
        BuildProgram(kTextVertexShader, FoggedFragmentSource(kTextFragmentShader).c_str(), error);
    if (!program_) return false;
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    atlas_ = glGetUniformLocation(program_, "uAtlas");
    cameraPosition_ = glGetUniformLocation(program_, "uCameraPosition");
    fogColour_ = glGetUniformLocation(program_, "uFogColour");
    fog_ = glGetUniformLocation(program_, "uFog");
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // A divisor of 1 steps each attribute once per glyph rather than once per vertex. The pointers
    // are left to Draw, because they change with every batch.
    for (GLuint location = 0; location < kGlyphAttributes; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return true;
}

// Zeroing the handles makes a second call do nothing and lets Init run again.
void TextPass::Release() {
    for (Atlas& atlas : atlases_)
        glDeleteTextures(1, &atlas.texture);
    atlases_.clear();
    if (program_) glDeleteProgram(program_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (instances_) glDeleteBuffers(1, &instances_);
    program_ = vertexArray_ = instances_ = 0;
}

// The weak pointers never keep a font alive, so an expired one marks a texture nobody can ask for
// again. The predicate deletes the texture before its entry goes, so a GL context must be current.
void TextPass::DropGoneFonts() {
    std::erase_if(atlases_, [](Atlas& atlas) {
        if (!atlas.font.expired()) return false;
        glDeleteTextures(1, &atlas.texture);
        return true;
    });
}

// The font must not be null: an expired entry also locks to null and would match it. A new upload
// is bound to whichever texture unit is active.
GLuint TextPass::TextureFor(const std::shared_ptr<const FontAtlas>& font) {
    for (const Atlas& atlas : atlases_) {
        if (atlas.font.lock() == font) return atlas.texture;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texels are one byte each and rows are tightly packed. With the default alignment of 4, a
    // 510-texel row would be read as 512 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows from the top, uploaded as they are: row 0 at v = 0, as the glyphs' uvs expect.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlasWidth(), font->atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font->atlasTexels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlases_.push_back({font, texture});
    return texture;
}

void TextPass::Draw(const RenderFrame& frame, FrameStats* stats) {
    // Comes before the early return so that textures of gone fonts are freed even in frames
    // without text.
    DropGoneFonts();
    if (frame.glyphBatches.empty() || frame.glyphs.empty()) return;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // All batches share this one upload, and each draws its own range of it.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(frame.glyphs.size() * sizeof(GlyphInstance)),
                 frame.glyphs.data(), GL_STREAM_DRAW);
    glUseProgram(program_);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(frame.camera.viewProjection));
    glUniform3fv(cameraPosition_, 1, glm::value_ptr(frame.camera.position));
    glUniform3fv(fogColour_, 1, glm::value_ptr(frame.sky.horizon));
    // Uniforms keep their values between frames, so the range is zeroed when fog is off rather
    // than left at the last one set.
    if (frame.fog.enabled)
        glUniform2f(fog_, frame.fog.start, frame.fog.end);
    else
        glUniform2f(fog_, 0.0f, 0.0f);
    glUniform1i(atlas_, 1);
    glActiveTexture(GL_TEXTURE1);
    glEnable(GL_BLEND);
    // The shader's colour is already multiplied by alpha, hence GL_ONE. The alpha factors leave
    // the framebuffer's own alpha untouched.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    for (const GlyphBatch& batch : frame.glyphBatches) {
        // Skips a batch that has no font or runs past the glyph array: first 10 and count 5 need
        // 15 glyphs, so with 12 it is not drawn.
        if (!batch.font || batch.count == 0 || batch.first + batch.count > frame.glyphs.size())
            continue;
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.font));
        // OpenGL ES 3.0 has no instanced draw with a base instance, so the attribute pointers are
        // moved to the batch's first glyph instead.
        const size_t base = static_cast<size_t>(batch.first) * sizeof(GlyphInstance);
        for (GLuint i = 0; i < kGlyphAttributes; ++i) {
            glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(GlyphInstance),
                                  reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
        }
        glDrawArraysInstanced(GL_TRIANGLES, 0, kGlyphQuadVertices,
                              static_cast<GLsizei>(batch.count));
        ++stats->drawCalls;
        stats->triangles += 2 * static_cast<int64_t>(batch.count);
    }
    // TextureFor and the binds above worked on unit 1; unit 0 is made active again for the code
    // that runs next.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::render::gl
