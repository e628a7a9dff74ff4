// One switch of the settings and pause dialogs: its caption, the "on" background that shows
// while it is on, the knob that slides between its two ends, and the toggle that drives it.
// Templates give a dialog's switches as a list:
//
//   "toggleData": [{"name": {"component": "soundName"}, "backgroundOn": {"component": "soundOn"},
//                   "handle": {"component": "soundKnob"}, "toggle": {"component": "sound"}}]
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/refs.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"

namespace engine {
class FieldContext;
}

namespace game {

struct ToggleData {
    engine::Ref<engine::Label> name;  // the caption; nothing reads it
    engine::Ref<engine::UiImage> backgroundOn;
    engine::Ref<engine::RectTransform> handle;
    engine::Ref<engine::Toggle> toggle;
};

// Reads a dialog's switches from a template field; false with *error for a value that is not
// a list of such entries or names a component of the wrong kind. A key left out leaves that
// part empty.
bool ReadToggleData(const nlohmann::json& value, const engine::FieldContext& at,
                    std::vector<ToggleData>& out, std::string* error);

// Slides the knob to +knobX (on) or -knobX (off) and fades the "on" background in or out, over
// `seconds` of game time, or of real time for a dialog over the paused game.
void SlideSwitch(const ToggleData& data, bool on, float knobX, float seconds, bool realTime);

// Calls screen->handler(on) each time the toggle changes, while the screen lives.
template <class Screen>
void WireSwitch(const engine::Ref<engine::Toggle>& toggle, Screen* screen,
                void (Screen::*handler)(bool)) {
    engine::Toggle* control = toggle.get();
    if (!control) return;
    engine::Ref<Screen> self = screen;
    control->onValueChanged.AddListener([self, handler](bool on) {
        if (Screen* at = self.get()) (at->*handler)(on);
    });
}

}  // namespace game
