/*
 * Opens a WebGL2 context on the page's canvas and hands it to the caller as an owned GlContext,
 * already current on return. EnableParallelShaderBuilds works on whichever context is current, so
 * it has to follow a successful creation.
 */
#include "engine/backends/web/internal/webgl_context.h"

#include <emscripten/html5.h>

namespace engine::web {
namespace {

class CanvasGlContext : public GlContext {
public:
    explicit CanvasGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) : handle_(handle) {}
    ~CanvasGlContext() override { emscripten_webgl_destroy_context(handle_); }
    // A copy would destroy the same browser context a second time.
    CanvasGlContext(const CanvasGlContext&) = delete;
    CanvasGlContext& operator=(const CanvasGlContext&) = delete;

    bool MakeCurrent() override {
        // Skips the switch when this context is already current, so repeated calls stay cheap.
        if (emscripten_webgl_get_current_context() == handle_) return true;
        return emscripten_webgl_make_context_current(handle_) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    // The canvas is the page's picture.
    bool HasWindowFramebuffer() const override { return true; }
    // WebGL's getError is a round trip to the browser's drawing process.
    bool ErrorQueriesWait() const override { return true; }

private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle_;
};

}  // namespace

// Returns null on failure and only then writes `error`, which must not be null.
std::unique_ptr<GlContext> CreateCanvasGlContext(const std::string& canvas, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    // The renderer uses WebGL2's core only: turning on every extension the browser offers costs
    // the start-up tens of milliseconds for nothing.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // Valid handles are strictly positive; zero or a negative result code means failure.
    if (handle <= 0) {
        *error = "the browser gives the canvas no WebGL2 context";
        return nullptr;
    }
    // Owns the handle from here on, so the early return below also destroys the context.
    auto context = std::make_unique<CanvasGlContext>(handle);
    if (!context->MakeCurrent()) {
        *error = "the canvas' WebGL2 context cannot be made current";
        return nullptr;
    }
    return context;
}

// Needed because creation turned automatic extensions off; false means the browser lacks this one
// and build completion can't be polled.
bool EnableParallelShaderBuilds() {
    return emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                             "KHR_parallel_shader_compile");
}

}  // namespace engine::web
