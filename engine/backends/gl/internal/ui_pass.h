// The UI pass: draws a frame's UiDrawList over the finished picture at the output's full
// resolution, one draw call per batch (a batch per font atlas), with the one UI shader that
// engine/ui/README.md writes out (ui_shader::Shade is the same maths on the CPU). Atlases are
// uploaded the first time a batch names them and dropped when no frame has used them for a while.
// The list's vertices and indices go up only when its version differs from the one last uploaded
// into these buffers, into buffers that only ever grow.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/render/render_backend.h"

namespace engine {
class FontAtlas;
}

namespace engine::render::gl {

class UiPass {
public:
    // Builds the program and buffers; false (with *error) when the program does not build.
    bool Init(std::string* error);
    // Starts the program Init builds (see StartProgram).
    static void StartPrograms();
    // Frees what Init made; the context must be current.
    void Release();
    // Blends the list over what `framebuffer` holds (width x height pixels), counting the draw
    // calls and triangles into stats.
    void Draw(const UiDrawList& list, GLuint framebuffer, int width, int height, FrameStats* stats);

private:
    struct AtlasTexture {
        uint64_t serial = 0;
        GLuint texture = 0;
        uint64_t lastUsedFrame = 0;
    };
    // Puts the list in the vertex and index buffers unless they hold this version of it already.
    // The pass's vertex array must be bound (it holds the index buffer).
    void Upload(const UiDrawList& list);
    // The texture for a batch's atlas (a blank one for shape-only batches).
    GLuint TextureFor(const FontAtlas* atlas);
    void DropUnused();

    GLuint program_ = 0;
    GLint screenSize_ = -1;
    GLint atlasSampler_ = -1;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    GLuint blank_ = 0;
    GLsizeiptr vertexCapacity_ = 0;  // bytes the buffers hold room for
    GLsizeiptr indexCapacity_ = 0;
    uint64_t uploadedVersion_ = 0;  // the list version the buffers hold; 0: none
    std::unordered_map<const FontAtlas*, AtlasTexture> atlases_;
    uint64_t frame_ = 0;
};

}  // namespace engine::render::gl
