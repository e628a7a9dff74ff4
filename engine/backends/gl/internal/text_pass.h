// Draws the frame's world text over the opaque scene and the sky: one instanced call per font,
// blended with premultiplied alpha, depth-tested and writing depth where a letter shows, so the
// particles drawn after it pass behind it correctly. Each font's atlas is uploaded once, as an
// R8 texture, and freed when the font is gone.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine::render::gl {

class TextPass {
public:
    TextPass() = default;
    TextPass(const TextPass&) = delete;
    TextPass& operator=(const TextPass&) = delete;

    // Builds the program and buffers; false (with *error) when they cannot be made.
    bool Init(std::string* error);
    // Starts the program Init builds (see StartProgram).
    static void StartPrograms();
    // Frees the GL objects; the context must be current.
    void Release();
    // Draws into the bound framebuffer, whose depth holds the opaque scene.
    void Draw(const RenderFrame& frame, FrameStats* stats);

private:
    struct Atlas {
        std::weak_ptr<const FontAtlas> font;
        GLuint texture = 0;
    };
    // The font's uploaded atlas, uploading it the first time.
    GLuint TextureFor(const std::shared_ptr<const FontAtlas>& font);
    void DropGoneFonts();

    GLuint program_ = 0;
    GLint viewProjection_ = -1, atlas_ = -1, cameraPosition_ = -1, fogColour_ = -1, fog_ = -1;
    GLuint vertexArray_ = 0;
    GLuint instances_ = 0;
    std::vector<Atlas> atlases_;
};

}  // namespace engine::render::gl
