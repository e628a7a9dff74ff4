// Headless GL: an ES 3 context on Mesa's surfaceless EGL platform, drawn into framebuffer
// objects. The EGL display is shared by every context of the process and terminated with the
// last one.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <string>

#include "engine/render/gl/gl_backend.h"

namespace engine {
namespace {

// Finds the name as a whole word in a space-separated list. A plain strstr would also accept a
// longer extension that merely begins with the name, so both neighbours of a match are checked. A
// null list, which eglQueryString returns on failure, has no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// The process's surfaceless display, initialised while any context uses it.
class SharedDisplay {
public:
    // Each successful call must be matched by one Release; a failed call returns EGL_NO_DISPLAY,
    // sets *error and counts no user.
    static EGLDisplay Acquire(std::string* error) {
        if (users_ > 0) {
            ++users_;
            return display_;
        }
        // Client extensions are asked for without a display, because they tell which kinds of
        // display can be opened at all.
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
        EGLDisplay display =
            getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            *error = "the surfaceless EGL display cannot be opened";
            return EGL_NO_DISPLAY;
        }
        // Stored only once initialised, so a failed attempt leaves the shared state untouched and
        // the next call tries afresh.
        display_ = display;
        users_ = 1;
        return display_;
    }

    static void Release() {
        if (users_ == 0 || --users_ > 0) return;
        eglTerminate(display_);
        eglReleaseThread();
        display_ = EGL_NO_DISPLAY;
    }

private:
    static inline EGLDisplay display_ = EGL_NO_DISPLAY;
    static inline int users_ = 0;
};

class HeadlessContext : public GlContext {
public:
    HeadlessContext(EGLDisplay display, EGLContext context)
        : display_(display), context_(context) {}
    ~HeadlessContext() override {
        // EGL puts off destroying a context that is still current, so it is let go first. The
        // display is released last, as destroying the context needs it.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        SharedDisplay::Release();
    }
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    bool MakeCurrent() override {
        if (eglGetCurrentContext() == context_) return true;
        // Binding without surfaces relies on EGL_KHR_surfaceless_context, which
        // CreateHeadlessGlContext checks for.
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    bool HasWindowFramebuffer() const override { return false; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

}  // namespace

std::unique_ptr<GlContext> CreateHeadlessGlContext(std::string* error) {
    EGLDisplay display = SharedDisplay::Acquire(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    // For failures before a HeadlessContext exists: gives back the use of the display that Acquire
    // counted. Afterwards the object's destructor does that, and calling this too would release
    // twice.
    auto fail = [&](const char* why) -> std::unique_ptr<GlContext> {
        *error = why;
        SharedDisplay::Release();
        return nullptr;
    };
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("EGL cannot make a context current without a surface");
    // Has to precede eglCreateContext, which makes a context for the API bound at that moment.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES");
    // The surface type is spelled out because EGL otherwise asks for window support, which drawing
    // into framebuffer objects does not need.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                       EGL_DONT_CARE, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed with no match, so the number of configurations is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        return fail("EGL has no OpenGL ES 3 configuration");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("EGL cannot make an OpenGL ES 3 context");
    auto made = std::make_unique<HeadlessContext>(display, context);
    if (!made->MakeCurrent()) {
        *error = "the OpenGL ES 3 context cannot be made current";
        return nullptr;  // the context and the display go with `made`
    }
    return made;
}

}  // namespace engine
