// The UI pass; see ui_pass.h. The shader follows engine/ui/README.md line by line.
#include "engine/backends/gl/internal/ui_pass.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/backends/gl/internal/gl_objects.h"
#include "engine/backends/gl/internal/glsl_text.h"
#include "engine/text/font_atlas.h"
#include "engine/ui/draw_list.h"

namespace engine::render::gl {
namespace {

// Frames an atlas may go unused before its texture is freed.
constexpr uint64_t kUnusedFramesKept = 600;

// These must equal the layout locations in the vertex shader below; Init uses them to describe
// UiVertex.
enum UiAttribute : GLuint {
    kUiPosition = 0,
    kUiUv = 1,
    kUiLocal = 2,
    kUiColor = 3,
    kUiColor2 = 4,
    kUiShape = 5,
    kUiParams = 6,
};

// On an 800x600 screen the position (400, 150) becomes (0, 0.5) in clip space. Colours are
// interpolated, so they may differ from vertex to vertex, while shape and params are flat and come
// from a single vertex of each triangle.
constexpr GlslText kUiVertexShaderText(R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aColor2;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec4 aParams;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vColor2;
flat out vec4 vShape;
flat out vec4 vParams;

void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vColor2 = aColor2;
    vShape = aShape;
    vParams = aParams;
    // Screen pixels, y down, to clip space.
    gl_Position = vec4(aPosition.x / uScreenSize.x * 2.0 - 1.0,
                       1.0 - aPosition.y / uScreenSize.y * 2.0, 0.0, 1.0);
}
)");
const char* const kUiVertexShader = kUiVertexShaderText.text;

// vParams.x of 0 draws a rounded box (vShape: half size, radius, outline width); otherwise a
// glyph, where vShape.z scales the atlas distance to pixels. For a box with outline 2 and softness
// 1, d = -1 gives outer 1 and fill 0, the outline colour; d = -3 gives fill 1. vParams.w is
// softness for boxes and dilation for glyphs. In fill mode 5 the start is the top: a point
// directly right has across > 0 and along 0, a quarter turn, so it shows once the amount passes
// 0.25. Alpha is not multiplied into the colour.
constexpr GlslText kUiFragmentShaderText(R"(#version 300 es
precision highp float;

in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vColor2;
flat in vec4 vShape;
flat in vec4 vParams;

uniform sampler2D uAtlas;

out vec4 fragColor;

const float kTwoPi = 6.28318530718;
const float kOnEdge = 128.0 / 255.0;

// Negative inside a rectangle of half size b with corners of radius r.
float roundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

// 1 where the fill keeps the fragment.
float fillMask(vec2 local, vec2 halfSize, int mode, float amount) {
    if (mode <= 0 || amount >= 1.0) return 1.0;
    if (amount <= 0.0) return 0.0;
    if (mode == 1) return float(local.x + halfSize.x < amount * 2.0 * halfSize.x);
    if (mode == 2) return float(halfSize.x - local.x < amount * 2.0 * halfSize.x);
    if (mode == 3) return float(local.y + halfSize.y < amount * 2.0 * halfSize.y);
    if (mode == 4) return float(halfSize.y - local.y < amount * 2.0 * halfSize.y);
    // Radial: the angle from the start edge's midpoint, clockwise on screen (y points down).
    bool clockwise = mode <= 8;
    int origin = (mode - 5) % 4;
    vec2 start = origin == 0 ? vec2(0.0, -1.0)
               : origin == 1 ? vec2(1.0, 0.0)
               : origin == 2 ? vec2(0.0, 1.0)
                             : vec2(-1.0, 0.0);
    float across = start.x * local.y - start.y * local.x;
    if (!clockwise) across = -across;
    float along = dot(start, local);
    float angle = (across == 0.0 && along == 0.0) ? 0.0 : atan(across, along);
    if (angle < 0.0) angle += kTwoPi;
    return float(angle < amount * kTwoPi);
}

void main() {
    vec2 halfSize = vShape.xy;
    float outline = vShape.w;
    float fill;
    float outer;
    if (int(round(vParams.x)) == 0) {
        float softness = max(vParams.w, 1e-3);
        float d = roundedBox(vLocal, halfSize, vShape.z);
        outer = clamp(0.5 - d / softness, 0.0, 1.0);
        fill = clamp(0.5 - (d + outline) / softness, 0.0, 1.0);
    } else {
        // Pixels inside the glyph's outline, moved out by the dilation.
        float inside = (texture(uAtlas, vUv).r - kOnEdge) * vShape.z + vParams.w;
        fill = clamp(inside + 0.5, 0.0, 1.0);
        outer = clamp(inside + outline + 0.5, 0.0, 1.0);
    }
    vec4 colour = mix(vColor2, vColor, fill);
    colour.a *= outer * fillMask(vLocal, halfSize, int(round(vParams.z)), vParams.y);
    fragColor = colour;
}
)");
const char* const kUiFragmentShader = kUiFragmentShaderText.text;

// The offset counts from the start of the buffer bound to GL_ARRAY_BUFFER at this moment, and the
// bound vertex array records both. Init therefore binds the two first.
void FloatAttribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offset));
}

// Four bytes, normalised on the way in: 255 reaches the shader as 1.0 and 128 as about 0.502.
void ColourAttribute(GLuint location, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offset));
}

// Gives back a texture the caller owns and leaves it bound on the active unit. GL_R8 texels are
// read as one channel, and texels of other formats as RGBA.
GLuint MakeTexture(GLenum format, GLenum type, int width, int height, const void* texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Single-channel rows need not be a multiple of 4 bytes long, which the default alignment
    // assumes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0,
                 format == GL_R8 ? GL_RED : GL_RGBA, type, texels);
    // The default minifying filter needs mipmaps; as none are made, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Writes `bytes` from the start of the buffer bound to target, first making the buffer larger
// when it has less room (twice the room it had, at least, so a growing list reallocates rarely).
void FillGrowing(GLenum target, const void* data, GLsizeiptr bytes, GLsizeiptr* capacity) {
    // With room for 1000 bytes, a list of 1200 gets 2000 and a list of 5000 gets exactly 5000. The
    // old contents are lost, which does no harm because the whole list is written next.
    if (bytes > *capacity) {
        *capacity = std::max(bytes, *capacity * 2);
        glBufferData(target, *capacity, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, bytes, data);
}

}  // namespace

// Must name the same two sources as Init.
void UiPass::StartPrograms() {
    StartProgram(kUiVertexShader, kUiFragmentShader);
}

bool UiPass::Init(std::string* error) {
    program_ = BuildProgram(kUiVertexShader, kUiFragmentShader, error);
    if (!program_) return false;
    screenSize_ = glGetUniformLocation(program_, "uScreenSize");
    atlasSampler_ = glGetUniformLocation(program_, "uAtlas");

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // The vertex array records this binding, so binding the array in Draw brings the index buffer
    // back with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    FloatAttribute(kUiPosition, 2, offsetof(UiVertex, position));
    FloatAttribute(kUiUv, 2, offsetof(UiVertex, uv));
    FloatAttribute(kUiLocal, 2, offsetof(UiVertex, local));
    ColourAttribute(kUiColor, offsetof(UiVertex, color));
    ColourAttribute(kUiColor2, offsetof(UiVertex, color2));
    FloatAttribute(kUiShape, 4, offsetof(UiVertex, shape));
    FloatAttribute(kUiParams, 4, offsetof(UiVertex, params));
    glBindVertexArray(0);
    // New buffers hold nothing yet, whatever an earlier context was given.
    vertexCapacity_ = indexCapacity_ = 0;
    // Makes the first list with a non-zero version upload, as the new buffers are empty.
    uploadedVersion_ = 0;

    // Batches without an atlas still get a valid texture bound, although the shader's box branch
    // never samples it.
    const uint8_t white = 255;
    blank_ = MakeTexture(GL_R8, GL_UNSIGNED_BYTE, 1, 1, &white);
    return true;
}

// The handles, capacities and version go back to zero together, since a remembered capacity or
// version would make later uploads skip storage or data that no longer exists.
void UiPass::Release() {
    for (auto& [atlas, entry] : atlases_)
        glDeleteTextures(1, &entry.texture);
    atlases_.clear();
    if (blank_) glDeleteTextures(1, &blank_);
    if (vertices_) glDeleteBuffers(1, &vertices_);
    if (indices_) glDeleteBuffers(1, &indices_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (program_) glDeleteProgram(program_);
    blank_ = vertices_ = indices_ = vertexArray_ = program_ = 0;
    vertexCapacity_ = indexCapacity_ = 0;
    uploadedVersion_ = 0;
}

void UiPass::Upload(const UiDrawList& list) {
    // A frame whose UI did not change hands over the same version: the buffers hold it already.
    if (list.version() == uploadedVersion_) return;
    // Unlike the index buffer, the GL_ARRAY_BUFFER binding is not part of the vertex array, so it
    // has to be made here.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    FillGrowing(GL_ARRAY_BUFFER, list.vertices().data(),
                static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                &vertexCapacity_);
    FillGrowing(GL_ELEMENT_ARRAY_BUFFER, list.indices().data(),
                static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)), &indexCapacity_);
    // Recorded only after both buffers are filled, so the version describes vertices and indices
    // alike.
    uploadedVersion_ = list.version();
}

// Looking up an unknown atlas inserts an entry with texture 0, which then takes the upload path
// below. The atlas must be alive here, as its serial and texels are read.
GLuint UiPass::TextureFor(const FontAtlas* atlas) {
    if (!atlas) return blank_;
    AtlasTexture& entry = atlases_[atlas];
    // An atlas freed and another made at the same address has another serial.
    if (entry.texture && entry.serial != atlas->serial()) {
        glDeleteTextures(1, &entry.texture);
        entry.texture = 0;
    }
    if (!entry.texture) {
        entry.texture = MakeTexture(GL_R8, GL_UNSIGNED_BYTE, atlas->atlasWidth(),
                                    atlas->atlasHeight(), atlas->atlasTexels().data());
        entry.serial = atlas->serial();
    }
    // Restarts the count that DropUnused checks.
    entry.lastUsedFrame = frame_;
    return entry.texture;
}

// An atlas last used in frame 100 keeps its texture through frame 700 and loses it in frame 701.
// The key is never dereferenced, because the atlas it points to may already be destroyed. erase
// returns the next entry, so the iterator advances by hand only when nothing was removed.
void UiPass::DropUnused() {
    for (auto at = atlases_.begin(); at != atlases_.end();) {
        if (frame_ - at->second.lastUsedFrame > kUnusedFramesKept) {
            glDeleteTextures(1, &at->second.texture);
            at = atlases_.erase(at);
        } else {
            ++at;
        }
    }
}

void UiPass::Draw(const UiDrawList& list, GLuint framebuffer, int width, int height,
                  FrameStats* stats) {
    // Counts frames with an empty list too, so atlases still age out while no UI is shown.
    ++frame_;
    DropUnused();
    const glm::ivec2 screen = list.screenSize();
    // The vertex shader divides by the screen size, so a zero side must not get that far.
    if (list.indices().empty() || screen.x <= 0 || screen.y <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Without a depth test, later triangles cover earlier ones, so the list's order decides what
    // is on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour is weighted by alpha here because the shader does not do it. Alpha has its own
    // factors so that coverage adds up: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(program_);
    // Positions are pixels of the screen the list was built for, whatever the output's size.
    glUniform2f(screenSize_, static_cast<float>(screen.x), static_cast<float>(screen.y));
    glUniform1i(atlasSampler_, 0);
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(vertexArray_);
    Upload(list);
    for (const UiBatch& batch : list.batches()) {
        if (batch.indexCount == 0) continue;
        // TextureFor binds only a texture it has just made, so a cached one needs this bind.
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.atlas));
        // With an index buffer bound, the last argument is a byte offset: firstIndex 30 starts at
        // byte 120.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(batch.firstIndex * sizeof(uint32_t)));
        ++stats->drawCalls;
        ++stats->uiDrawCalls;
        stats->triangles += batch.indexCount / 3;
    }
    // Unbinding keeps a later index buffer bind elsewhere from changing this vertex array.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes go back on because the mask also governs depth clears; the depth test itself
    // stays off.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render::gl
