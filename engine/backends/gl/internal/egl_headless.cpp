// Headless GL: an ES 3 context on Mesa's surfaceless EGL platform, drawn into framebuffer
// objects. Every context of the process shares one EGL display, open until the process ends.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/backends/gl/gl_backend.h"

namespace engine {
namespace {

// Makes an OpenGL ES 3 context that is current without any surface and wraps it as a GlContext.
// CreateHeadlessGlContext gets the display from OpenDisplay, checks each requirement in turn and
// stops at the first one missing, with the reason in *error. HeadlessContext owns its context but
// not the display. CreateHeadlessGlBackend passes the context on to CreateGlBackend and falls back
// to the null backend if either step fails.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        // A match must be a whole word of the space-separated list. Looking for "ab" in "abc ab",
        // the hit at 0 is followed by 'c' and refused, and the one at 4 is accepted. Testing at ==
        // list first avoids reading before the string.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// The process's surfaceless display, opened on first use and kept: terminating it unloads the
// driver, which loses the driver's one-time allocations and makes them again on the next open.
EGLDisplay OpenDisplay(std::string* error) {
    // Set only after a successful open, so a failed attempt is tried again on the next call.
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) return display;
    // Asking without a display gives the client extensions, or null where EGL does not support the
    // question; HasExtension takes null as an empty list.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        *error = "EGL has no surfaceless platform";
        return EGL_NO_DISPLAY;
    }
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        *error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay opened = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (opened == EGL_NO_DISPLAY || !eglInitialize(opened, &major, &minor)) {
        *error = "the surfaceless EGL display cannot be opened";
        return EGL_NO_DISPLAY;
    }
    display = opened;
    return display;
}

class HeadlessContext : public GlContext {
public:
    HeadlessContext(EGLDisplay display, EGLContext context)
        : display_(display), context_(context) {}
    ~HeadlessContext() override {
        // EGL puts off destroying a context while it is current, so it is released first.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool MakeCurrent() override {
        // Render asks for the context every frame; this spares it an EGL switch when nothing has
        // changed.
        if (eglGetCurrentContext() == context_) return true;
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    // Makes the backend draw into its own output target, since no framebuffer 0 exists here.
    bool HasWindowFramebuffer() const override { return false; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateHeadlessGlContext(std::string* error) {
    EGLDisplay display = OpenDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    auto fail = [&](const char* why) -> std::unique_ptr<GlContext> {
        *error = why;
        return nullptr;
    };
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("EGL cannot make a context current without a surface");
    // The bound API decides which kind of context eglCreateContext makes, so this must come before
    // it.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES");
    // The surface type defaults to window support; EGL_DONT_CARE lifts that demand, which a
    // display without windows may be unable to meet.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                       EGL_DONT_CARE, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        return fail("EGL has no OpenGL ES 3 configuration");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("EGL cannot make an OpenGL ES 3 context");
    // From here on the wrapper owns the context and destroys it on any return.
    auto made = std::make_unique<HeadlessContext>(display, context);
    if (!made->MakeCurrent()) {
        *error = "the OpenGL ES 3 context cannot be made current";
        return nullptr;  // the context goes with `made`
    }
    return made;
}

std::unique_ptr<RenderBackend> CreateHeadlessGlBackend() {
    std::string error;
    std::unique_ptr<RenderBackend> backend;
    if (std::unique_ptr<GlContext> context = CreateHeadlessGlContext(&error))
        backend = CreateGlBackend(std::move(context), &error);
    if (backend) return backend;
    // The message comes from whichever of the two steps failed, as both write to the same string.
    LogWarning("render: no headless GL (" + error + "); drawing with the null backend");
    return std::make_unique<NullRenderBackend>();
}

}  // namespace engine
