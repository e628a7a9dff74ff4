// The scenario runner's UI side: the `ui` object of a dump (the screen state, the screens shown,
// the blocker, the loading bar, and the text, buttons and toggles on screen by path) and the
// controls `tap` presses. A path is the screen's name and the names of the objects down to the
// thing, "/"-separated ("MainMenu/Safe/Content/Play"); to find a control, each name may also
// stand further down than right below the one before ("MainMenu/Play").
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
class EngineServices;
class Selectable;
}  // namespace engine

namespace game {

nlohmann::ordered_json UiJson(engine::Engine& engine);

// Where every shown control (button, toggle, slider) is on the screen: path -> [left, top,
// width, height] in screen pixels, as its last layout placed it, for a finger to find it.
nlohmann::ordered_json ControlRects(engine::Engine& engine);

// The control a path names: the first active, enabled one that fits; null when none does.
engine::Selectable* FindControl(engine::EngineServices& engine, std::string_view path);

}  // namespace game
