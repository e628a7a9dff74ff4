// Small owners of GL objects and the helpers the backend builds from: programs, framebuffers with
// their attachments, and uploaded meshes. The context must be current while they are used.
#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

#include "engine/render/render_backend.h"

namespace engine::render::gl {

// A linked program; 0 (with *error) when a stage fails to compile or the link fails. A program
// of the same sources started on this context before is taken over: only how it went is asked.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string* error);
// Compiles and links a program without asking how it went, so that the driver (a browser's
// drawing process) works on it while this thread does other things; see BuildProgram.
void StartProgram(const char* vertexSource, const char* fragmentSource);
// Whether every program started ahead has been built, asked without waiting: only for a
// context that can tell (KHR_parallel_shader_compile turned on).
bool StartedProgramsBuilt();
// Waits for the first program started ahead that has not been waited for (a driver that builds
// them in order has then built the ones before it); true once every one has been.
bool WaitForNextStartedProgram();
// How many programs started ahead no BuildProgram has taken over yet.
size_t StartedProgramsLeft();

// A framebuffer drawn into offscreen: a colour and/or depth attachment of one size.
struct Target {
    GLuint framebuffer = 0;
    GLuint color = 0;         // renderbuffer
    GLuint depth = 0;         // renderbuffer
    GLuint depthTexture = 0;  // the shadow map
    int width = 0;
    int height = 0;
    int samples = 1;

    bool Matches(int w, int h, int s) const {
        return framebuffer != 0 && width == w && height == h && samples == s;
    }
    void Release();
};

// Colour (RGBA8) and optional depth renderbuffers, multisampled when samples > 1. With verify,
// false when the framebuffer is incomplete; without, always true: asking waits for everything
// issued so far where the GL runs in another process (a browser), and these formats are ones
// every OpenGL ES 3 context must render to.
bool MakeColorTarget(Target* target, int width, int height, int samples, bool withDepth,
                     bool verify = true);
// A square depth texture for shadows, compared on lookup (sampler2DShadow) and filtered; verify
// as above.
bool MakeShadowTarget(Target* target, int size, bool verify = true);

// Meshes uploaded from a MeshLibrary, each in a vertex array with the instance attributes
// switched on (their buffer offsets are set per batch).
class MeshCache {
public:
    struct Entry {
        uint32_t generation = 0;
        GLuint vertexArray = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    // The uploaded mesh for the id, uploading it when new or changed; null when the library
    // no longer has it.
    const Entry* Get(const MeshLibrary& library, MeshId id, GLuint instanceBuffer);
    // Frees meshes whose ids went stale.
    void DropStale(const MeshLibrary& library);
    void Clear();

private:
    static void Free(Entry& entry);
    std::unordered_map<uint32_t, Entry> entries_;
};

// Points the instance attributes at batch data starting at instance `first`.
void BindInstances(GLuint instanceBuffer, uint32_t first);

}  // namespace engine::render::gl
