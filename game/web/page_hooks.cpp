/*
 * Passes installation and each frame on to the test hook, and tells the page once, by a time and
 * an event, when a frame has first made draw calls.
 */
#include "game/web/page_hooks.h"

#include <emscripten.h>

#include "engine/app/engine.h"
#include "engine/render/renderer.h"
#include "game/web/page_test_hook.h"

namespace {

bool g_drawn = false;

// clang-format off
EM_JS(void, rk_first_frame_drawn, (), {
    var now = performance.now();
    window.rollkickFirstFrameMs = now;
    if (window.rollkick) window.rollkick.firstFrameMs = now;
    window.dispatchEvent(new Event('rollkick-first-frame'));
});
// clang-format on

}  // namespace

namespace game::web {

void InstallPageHooks(engine::Engine& engine) {
    InstallTestHook(engine);
}

void AfterFrame(engine::Engine& engine, double workMs) {
    TestHookAfterFrame(workMs);
    // A frame without draw calls leaves the flag clear, so a later one can still be the first.
    if (g_drawn || engine::Renderer::Of(engine).lastFrame().drawCalls == 0) return;
    g_drawn = true;
    rk_first_frame_drawn();
}

}  // namespace game::web
