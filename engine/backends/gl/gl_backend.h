// OpenGL ES 3.0 / GLSL ES 3.00 drawing for the renderer (the same calls serve WebGL2): instanced
// batches, a filtered shadow map, the gradient sky, fog, edge smoothing and a render resolution
// scaled up to the output. Its own library (engine_render_gl); the headless engine never links it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace engine {

// A GL ES 3 context the backend can make current. A window's context draws pictures into the
// window's framebuffer; a context without one gets an offscreen picture from the backend.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // Whether framebuffer 0 is a window's picture (false: there is no default framebuffer).
    virtual bool HasWindowFramebuffer() const = 0;
    // Whether asking for GL errors waits until everything issued has been drawn (a browser's
    // WebGL: the page's thread then stands idle while the picture is drawn elsewhere); the
    // backend asks seldom on such a context.
    virtual bool ErrorQueriesWait() const { return false; }
};

// A context on EGL's surfaceless platform: no display server, no window. None (with *error)
// when EGL or an ES 3 context is not available.
std::unique_ptr<GlContext> CreateHeadlessGlContext(std::string* error);

// Starts compiling and linking the backend's shader programs on the current context without
// waiting for them: a CreateGlBackend on that context a frame or more later then finds them
// built (a browser builds them in its drawing process meanwhile) instead of waiting for each.
void StartGlPrograms();
// Whether the programs StartGlPrograms began are built; asks without waiting, so only on a
// context with KHR_parallel_shader_compile turned on (elsewhere the question itself waits).
bool GlProgramsBuilt();
// Where the context cannot tell (no KHR_parallel_shader_compile): waits for the next program
// StartGlPrograms began, one a call; true once every one has been waited for (or none began).
bool WaitForNextGlProgram();
// How many of the programs started ahead no backend has taken over (a backend takes each one
// whose sources it builds; one left over was built for nothing, its sources made differently).
size_t GlProgramsNotTakenOver();

// The GL backend on a context; none (with *error) when the context cannot be used.
std::unique_ptr<RenderBackend> CreateGlBackend(std::unique_ptr<GlContext> context,
                                               std::string* error);

// GL on a headless EGL context when it can be made; otherwise, after one warning, the null
// backend (which cannot give pictures).
std::unique_ptr<RenderBackend> CreateHeadlessGlBackend();

}  // namespace engine
