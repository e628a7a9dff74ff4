// The browser calls of the web platform: event handlers through Emscripten's HTML5 API, and the
// few page features it has no call for (safe-area insets, history, Web Audio resume, the wake
// lock, the console) through JavaScript.
#include "engine/backends/web/internal/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string_view>

#include "engine/backends/web/web_platform.h"
#include "engine/core/log.h"

namespace {

engine::WebPlatform* g_platform = nullptr;

// clang-format off
EM_JS(void, rk_measure_safe_area, (double* out), {
    var probe = document.getElementById('rollkick-safe-area');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'rollkick-safe-area';
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;' +
            'pointer-events:none;padding:env(safe-area-inset-top) env(safe-area-inset-right) ' +
            'env(safe-area-inset-bottom) env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var at = out >> 3;
    HEAPF64[at] = parseFloat(style.paddingLeft) || 0;
    HEAPF64[at + 1] = parseFloat(style.paddingTop) || 0;
    HEAPF64[at + 2] = parseFloat(style.paddingRight) || 0;
    HEAPF64[at + 3] = parseFloat(style.paddingBottom) || 0;
});

EM_JS(void, rk_resume_audio, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state === 'suspended') {
            context.audioCtx.resume();
        }
    }
});

EM_JS(void, rk_suspend_audio, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state === 'running') {
            context.audioCtx.suspend();
        }
    }
});

EM_JS(void, rk_guard_back_button, (), {
    if (history.state && history.state.rollkickGuard) return;
    history.pushState({rollkickGuard: true}, "");
});

EM_JS(void, rk_listen_to_history, (), {
    window.addEventListener('popstate', function() {
        if (!Module.rollkickLeaving) _rollkick_web_back();
    });
});

// 1: an installed app's window with history to go back to; 2: one without (a window the page
// may close: its history holds this page alone); 0: a tab, which the page leaves alone.
EM_JS(int, rk_leave_kind, (), {
    var standalone = (window.matchMedia && matchMedia('(display-mode: standalone)').matches) ||
                     navigator.standalone === true;
    if (!standalone) return 0;
    var guard = history.state && history.state.rollkickGuard ? 1 : 0;
    return history.length - guard > 1 ? 1 : 2;
});

EM_JS(void, rk_leave, (int kind), {
    Module.rollkickLeaving = true;
    if (kind === 1) {
        var guard = history.state && history.state.rollkickGuard ? 1 : 0;
        history.go(-1 - guard);
    } else {
        window.close();
    }
    // Still here a moment later (the browser kept the page): the game goes on as before.
    setTimeout(function() { Module.rollkickLeaving = false; }, 1000);
});

EM_JS(void, rk_hold_screen_awake, (int awake), {
    var wake = Module.rollkickWake;
    if (!wake) {
        wake = Module.rollkickWake = {wanted: false, lock: null};
        wake.request = function() {
            if (!wake.wanted || wake.lock || document.visibilityState !== 'visible') return;
            if (!navigator.wakeLock) return;
            navigator.wakeLock.request('screen').then(function(lock) {
                wake.lock = lock;
                lock.addEventListener('release', function() { wake.lock = null; });
                if (!wake.wanted) lock.release();
            }).catch(function() {});
        };
        // The browser lets go of the lock whenever the page is hidden.
        document.addEventListener('visibilitychange', wake.request);
    }
    wake.wanted = !!awake;
    if (wake.wanted) {
        wake.request();
    } else if (wake.lock) {
        wake.lock.release();
    }
});

EM_JS(void, rk_console, (int level, const char* text), {
    var message = UTF8ToString(text);
    if (level === 2) console.error(message);
    else if (level === 1) console.warn(message);
    else console.log(message);
});
// clang-format on

// Touch identifiers are any non-negative numbers a browser picks; the engine's input takes ids
// from 1 for touches (0 is the mouse).
int TouchId(long identifier) {
    return 1 + static_cast<int>(static_cast<unsigned long>(identifier) & 0x3fffffff);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto* platform = static_cast<engine::WebPlatform*>(user);
    engine::PointerPhase phase = engine::PointerPhase::Move;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = engine::PointerPhase::Down;
    const bool ends = type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    if (ends) phase = engine::PointerPhase::Up;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        platform->OnPointer(phase, TouchId(touch.identifier), touch.targetX, touch.targetY);
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) platform->OnUserGesture();
    // Handled: no scrolling, no zoom, and no mouse events made up from the touch.
    return EM_TRUE;
}

// The canvas fills the viewport from its top-left corner, so client coordinates are canvas ones
// (also for moves and releases outside the canvas, which are heard on the document).
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    if (event->button != 0) return EM_FALSE;
    auto* platform = static_cast<engine::WebPlatform*>(user);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            platform->OnPointer(engine::PointerPhase::Down, 0, event->clientX, event->clientY);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            platform->OnPointer(engine::PointerPhase::Move, 0, event->clientX, event->clientY);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            platform->OnPointer(engine::PointerPhase::Up, 0, event->clientX, event->clientY);
            platform->OnUserGesture();
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user) {
    auto* platform = static_cast<engine::WebPlatform*>(user);
    if (std::string_view(event->key) != "Escape") {
        platform->OnUserGesture();
        return EM_FALSE;  // the browser keeps its own keys
    }
    platform->OnBack();
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    static_cast<engine::WebPlatform*>(user)->OnVisibility(event->hidden != 0);
    return EM_FALSE;
}

}  // namespace

// The browser's Back popped the guard entry.
extern "C" EMSCRIPTEN_KEEPALIVE void rollkick_web_back() {
    if (g_platform) g_platform->OnBack();
}

namespace engine::web {

void ListenToPage(WebPlatform& platform, const std::string& canvas) {
    g_platform = &platform;
    const char* target = canvas.c_str();
    emscripten_set_touchstart_callback(target, &platform, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, &platform, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, &platform, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, &platform, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(target, &platform, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &platform, EM_TRUE,
                                      OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &platform, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &platform, EM_TRUE, OnKeyDown);
    emscripten_set_visibilitychange_callback(&platform, EM_TRUE, OnVisibility);
    rk_listen_to_history();
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS)
        platform.OnVisibility(visibility.hidden != 0);
}

CssBox MeasureCanvas(const std::string& canvas) {
    CssBox box;
    emscripten_get_element_css_size(canvas.c_str(), &box.width, &box.height);
    box.pixelRatio = emscripten_get_device_pixel_ratio();
    return box;
}

CssInsets MeasureSafeArea() {
    double insets[4] = {0, 0, 0, 0};
    rk_measure_safe_area(insets);
    return {insets[0], insets[1], insets[2], insets[3]};
}

void ResizeCanvas(const std::string& canvas, const BufferSize& size) {
    emscripten_set_canvas_element_size(canvas.c_str(), size.width, size.height);
}

void ResumeAudio() {
    rk_resume_audio();
}

void SuspendAudio() {
    rk_suspend_audio();
}

void GuardBackButton() {
    rk_guard_back_button();
}

bool CanLeavePage() {
    return rk_leave_kind() != 0;
}

void LeavePage() {
    const int kind = rk_leave_kind();
    if (kind != 0) rk_leave(kind);
}

void HoldScreenAwake(bool awake) {
    rk_hold_screen_awake(awake ? 1 : 0);
}

int LogToConsole() {
    SetConsoleLogEnabled(false);
    return AddLogSink([](LogLevel level, std::string_view text) {
        rk_console(static_cast<int>(level), std::string(text).c_str());
    });
}

}  // namespace engine::web
