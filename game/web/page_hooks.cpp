#include "game/web/page_hooks.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/render/renderer.h"
#include "game/core/game_manager.h"
#include "game/sim/game_dump.h"
#include "game/sim/game_properties.h"

namespace {

engine::Engine* g_engine = nullptr;
std::unique_ptr<game::GameDump> g_dump;
bool g_drawn = false;

// clang-format off
EM_JS(int, rk_page_wants_test_hook, (), {
    return new URLSearchParams(location.search).has('test') ? 1 : 0;
});

EM_JS(void, rk_install_test_hook, (), {
    window.rollkick = {
        dump: function() { return JSON.parse(UTF8ToString(_rollkick_dump())); },
        set: function(name, value) {
            return ccall('rollkick_set', 'number', ['string', 'string'],
                         [String(name), String(value)]) === 1;
        },
        // The Web Audio contexts' states ('suspended', 'running').
        audio: function() {
            var states = [];
            if (typeof AL !== 'undefined' && AL.contexts) {
                for (var id in AL.contexts) states.push(AL.contexts[id].audioCtx.state);
            }
            return states;
        },
        firstFrameMs: null
    };
});

EM_JS(void, rk_first_frame_drawn, (), {
    var now = performance.now();
    window.rollkickFirstFrameMs = now;
    if (window.rollkick) window.rollkick.firstFrameMs = now;
    window.dispatchEvent(new Event('rollkick-first-frame'));
});
// clang-format on

}  // namespace

// The dump as JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rollkick_dump() {
    static std::string text;
    text = g_engine && g_dump ? g_dump->Take(*g_engine).dump() : "null";
    return text.c_str();
}

// 1 when the value was written.
extern "C" EMSCRIPTEN_KEEPALIVE int rollkick_set(const char* name, const char* value) {
    const game::GameProperty* property = game::FindGameProperty(name);
    game::GameManager* manager = game::GameManager::Instance();
    return property && manager && property->set(*manager, value) ? 1 : 0;
}

namespace game::web {

void InstallPageHooks(engine::Engine& engine) {
    g_engine = &engine;
    if (!rk_page_wants_test_hook()) return;
    g_dump = std::make_unique<GameDump>();
    rk_install_test_hook();
}

void AfterFrame(engine::Engine& engine) {
    if (g_drawn || engine::Renderer::Of(engine).lastFrame().drawCalls == 0) return;
    g_drawn = true;
    rk_first_frame_drawn();
}

}  // namespace game::web
