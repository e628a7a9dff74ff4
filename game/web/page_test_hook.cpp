/*
 * Joins scripts on the page to the engine: the functions of window.rollkick call the exported C
 * functions, with text going in as C strings and structured answers coming back as JSON.
 * InstallTestHook keeps the engine and, if the page asks, creates the dump and then the script
 * object. TestHookAfterFrame adds to the tally that rollkick_frames reads and clears, and watches
 * for the menu. The exports have no object of their own, so this state is held in globals.
 */
#include "game/web/page_test_hook.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"
#include "game/flow/game_manager.h"
#include "game/sim/game_dump.h"
#include "game/sim/game_properties.h"
#include "game/ui/ui_manager.h"

namespace {

// Borrowed, not owned. It is set even when the page does not ask for the hook, and the exports
// that use it test it for null.
engine::Engine* g_engine = nullptr;
// Null unless the page asked for the hook, so it also tells TestHookAfterFrame whether to watch
// for the menu.
std::unique_ptr<game::GameDump> g_dump;
bool g_menuShown = false;

// Frames since the test hook last asked.
struct FrameTally {
    // The times are in milliseconds; workMs is a sum, divided only when it is asked for.
    int frames = 0;
    double workMs = 0.0;
    double firstAt = 0.0;
    double lastAt = 0.0;
} g_tally;

// clang-format off
EM_JS(int, rk_page_wants_test_hook, (), {
    return new URLSearchParams(location.search).has('test') ? 1 : 0;
});

EM_JS(void, rk_install_test_hook, (), {
    var text = function(pointer) { return JSON.parse(UTF8ToString(pointer)); };
    window.rollkick = {
        dump: function() {
            // The text is copied and parsed at once, before another dump can overwrite the buffer
            // it points to.
            var state = text(_rollkick_dump());
            // The dump's control rectangles, from screen pixels of the drawing buffer to CSS
            // pixels of the page.
            var rects = (state.ui && state.ui.controls) || {};
            var canvas = Module.canvas;
            var box = canvas.getBoundingClientRect();
            // A canvas 800 pixels wide shown 400 CSS pixels wide gives 0.5; with its left edge at
            // 10, a control at x 100 is reported at 10 + 50 = 60.
            var sx = box.width / canvas.width, sy = box.height / canvas.height;
            state.controls = {};
            for (var path in rects) {
                var r = rects[path];
                state.controls[path] = {x: box.left + r[0] * sx, y: box.top + r[1] * sy,
                                        width: r[2] * sx, height: r[3] * sy};
            }
            return state;
        },
        set: function(name, value) {
            return ccall('rollkick_set', 'number', ['string', 'string'],
                         [String(name), String(value)]) === 1;
        },
        call: function(name) {
            // Everything after the name is sent as text: call('op', 5, true) passes ["5","true"].
            var args = Array.prototype.slice.call(arguments, 1).map(String);
            return text(ccall('rollkick_call', 'number', ['string', 'string'],
                              [String(name), JSON.stringify(args)]));
        },
        registered: function(name) {
            return ccall('rollkick_registered', 'number', ['string'], [String(name)]) === 1;
        },
        frame: function() { return _rollkick_frame(); },
        frames: function() { return text(_rollkick_frames()); },
        antialiasing: function(samples) {
            // The | 0 turns a missing argument into 0, which reads the setting without changing
            // it.
            return ccall('rollkick_antialiasing', 'number', ['number'], [samples | 0]);
        },
        // The Web Audio contexts' states ('suspended', 'running').
        audio: function() {
            var states = [];
            // The typeof test lets a page without the AL object answer with an empty list instead
            // of throwing.
            if (typeof AL !== 'undefined' && AL.contexts) {
                for (var id in AL.contexts) states.push(AL.contexts[id].audioCtx.state);
            }
            return states;
        },
        firstFrameMs: null,
        menuMs: null
    };
});

EM_JS(void, rk_menu_shown, (), {
    if (window.rollkick) window.rollkick.menuMs = performance.now();
});
// clang-format on

// Text handed to the page, valid until the next call of the same hook.
using Json = nlohmann::ordered_json;

// The returned pointer belongs to keep, so callers pass a static string. Each export has its own,
// and one export's answer does not overwrite another's.
const char* Hand(std::string& keep, const Json& value) {
    keep = game::DumpText(value);
    return keep.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* rollkick_dump() {
    static std::string text;
    return Hand(text, g_engine && g_dump ? g_dump->Take(*g_engine) : Json());
}

// 1 when the value was written.
extern "C" EMSCRIPTEN_KEEPALIVE int rollkick_set(const char* name, const char* value) {
    const game::GameProperty* property = game::FindGameProperty(name);
    game::GameManager* manager = game::GameManager::Instance();
    // An unknown name, a missing manager or a refused value all give 0, and the setter is not
    // reached without a manager.
    return property && manager && property->set(*manager, value) ? 1 : 0;
}

// args: a JSON array of texts. Gives {ok, result, error}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rollkick_call(const char* name, const char* args) {
    static std::string text;
    Json out = {{"ok", false}, {"result", nullptr}, {"error", nullptr}};
    // With exceptions off, malformed text gives a value that is no array, and the operation is
    // called with no arguments.
    const nlohmann::json list = nlohmann::json::parse(args, nullptr, false);
    std::vector<std::string> words;
    if (list.is_array()) {
        for (const nlohmann::json& word : list) {
            // Other values are dropped and the rest move up: ["a",3,"b"] passes a and b. The
            // page's own call sends only texts.
            if (word.is_string()) words.push_back(word.get<std::string>());
        }
    }
    engine::OperationResult result;
    std::string error;
    // Only one of result and error is filled; the other stays null from the initial object.
    if (g_engine &&
        g_engine->operations().Call(name, g_engine->scene(), nullptr, words, result, error)) {
        out["ok"] = true;
        out["result"] = result.value;
    } else {
        out["error"] = g_engine ? error : std::string("the game has not started");
    }
    return Hand(text, out);
}

extern "C" EMSCRIPTEN_KEEPALIVE int rollkick_registered(const char* name) {
    // Before the game's engine is made, the process-wide tables it will fall back on.
    const engine::ComponentRegistry& types =
        g_engine ? g_engine->components() : engine::ComponentRegistry::Global();
    const engine::Operations& calls =
        g_engine ? g_engine->operations() : engine::Operations::Global();
    return types.Find(name) || calls.Has(name) ? 1 : 0;
}

// A double reaches the script as an ordinary number, exact for whole counts up to 2^53.
extern "C" EMSCRIPTEN_KEEPALIVE double rollkick_frame() {
    return g_engine ? static_cast<double>(g_engine->clock().frameCount()) : 0.0;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rollkick_frames() {
    static std::string text;
    const FrameTally tally = g_tally;
    // Cleared on reading, so each call covers only the frames since the one before.
    g_tally = {};
    // Frames have one gap fewer than their number: 61 frames over 1000 ms give 1000 / 60, about
    // 16.7 ms. A single frame has no gap and reports 0.
    const int gaps = tally.frames - 1;
    return Hand(text, Json{{"frames", tally.frames},
                           {"workMs", tally.frames > 0 ? tally.workMs / tally.frames : 0.0},
                           {"intervalMs", gaps > 0 ? (tally.lastAt - tally.firstAt) / gaps : 0.0}});
}

extern "C" EMSCRIPTEN_KEEPALIVE int rollkick_antialiasing(int samples) {
    if (!g_engine) return 0;
    // Values below 1 leave the setting alone, and the return value is then the current one.
    if (samples >= 1) g_engine->renderSettings().antialiasing = samples;
    return g_engine->renderSettings().antialiasing;
}

namespace game::web {

void InstallTestHook(engine::Engine& engine) {
    g_engine = &engine;
    if (!rk_page_wants_test_hook()) return;
    // Made before the script object, so that dump() has something to take from its first call.
    g_dump = std::make_unique<GameDump>();
    rk_install_test_hook();
}

void TestHookAfterFrame(double workMs) {
    const double now = emscripten_get_now();
    // The first frame after a reset opens the new interval, so the gap before it is not counted.
    if (g_tally.frames == 0) g_tally.firstAt = now;
    g_tally.lastAt = now;
    ++g_tally.frames;
    g_tally.workMs += workMs;
    if (g_dump && !g_menuShown) {
        const game::UIManager* screens = game::UIManager::Instance();
        const engine::Object* menu = screens ? screens->mainMenu.get() : nullptr;
        // The menu is null when there is no UIManager, so this test also guards the blocking()
        // call. Once the menu has been noted, the outer condition skips the search.
        if (menu && menu->activeSelf() && !screens->blocking()) {
            g_menuShown = true;
            rk_menu_shown();
        }
    }
}

}  // namespace game::web
