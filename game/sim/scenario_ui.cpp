// The UI dump and control look-up of the scenario runner; see scenario_ui.h.
#include "game/sim/scenario_ui.h"

#include <deque>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/sim/game_properties.h"
#include "game/ui/ui_loading.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// Where the screens live: the screen controller's canvas; none without one.
engine::Object* ScreensRoot(engine::EngineServices& engine) {
    // Looked up afresh on each call rather than cached. The result is also null when the
    // controller exists but its canvas reference is empty.
    const UIManager* screens = engine.scene().FindObjectOfType<UIManager>();
    return screens ? screens->canvas.get() : nullptr;
}

// Accepts null, so the result of a GetComponent call can be passed straight in.
template <class T>
bool Shown(const T* component) {
    return component && component->isActiveAndEnabled();
}

// Every object below `at` that is active, with its path, parents first.
void CollectShown(engine::Object& at, const std::string& path,
                  std::vector<std::pair<engine::Object*, std::string>>& out) {
    // An inactive child is skipped along with everything below it, since the recursion never
    // enters it. The starting object itself is neither tested nor listed, so its name is not part
    // of any path.
    for (engine::Object* child : at.children()) {
        if (!child->activeSelf() || child->destroyPending()) continue;
        const std::string below = path.empty() ? child->name() : path + "/" + child->name();
        out.emplace_back(child, below);
        CollectShown(*child, below, out);
    }
}

// Empty names are kept, so that FindControl can refuse them: "A//B" gives "A", "" and "B". The
// loop's <= matters for a trailing slash: for "A/" the second pass starts at 2, the length of the
// path, and adds an empty last name.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The nearest active object named `name` below `at` (level by level, in sibling order).
engine::Object* FindShownBelow(const engine::Object& at, const std::string& name) {
    // A queue makes the search go breadth first: a match among the direct children wins over a
    // deeper one, even if the deeper one sits in an earlier branch. Inactive children are not
    // queued, which hides what is below them.
    std::deque<const engine::Object*> level{&at};
    while (!level.empty()) {
        const engine::Object* parent = level.front();
        level.pop_front();
        for (engine::Object* child : parent->children()) {
            if (!child->activeSelf() || child->destroyPending()) continue;
            if (child->name() == name) return child;
            level.push_back(child);
        }
    }
    return nullptr;
}

}  // namespace

// The keys are written even without a screen controller: the state and the loading value are then
// null, the blocker is false and the lists are empty.
nlohmann::ordered_json UiJson(engine::Engine& engine) {
    nlohmann::ordered_json ui;
    const UIManager* screens = engine.scene().FindObjectOfType<UIManager>();
    ui["state"] =
        screens ? nlohmann::json(std::string(UIStateName(screens->currState))) : nlohmann::json();
    engine::Object* root = ScreensRoot(engine);
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    if (root) {
        for (engine::Object* screen : root->children()) {
            // Only the canvas's direct children count as screens; objects further down appear
            // through their paths.
            if (screen->activeSelf() && !screen->destroyPending()) shown.push_back(screen->name());
        }
    }
    ui["screens"] = shown;
    ui["raycast"] = screens && screens->blocking();
    const UILoading* loading = screens ? screens->uiLoading.get() : nullptr;
    const engine::Slider* bar = loading ? loading->loadingBar.get() : nullptr;
    ui["loading"] = bar ? FloatJson(bar->value()) : nlohmann::json();

    nlohmann::ordered_json labels = nlohmann::ordered_json::object();
    nlohmann::ordered_json buttons = nlohmann::ordered_json::object();
    nlohmann::ordered_json toggles = nlohmann::ordered_json::object();
    std::vector<std::pair<engine::Object*, std::string>> objects;
    if (root) CollectShown(*root, "", objects);
    for (const auto& [object, path] : objects) {
        // The first of several objects of one path is the one shown.
        const auto* label = object->GetComponent<engine::Label>();
        // A hidden component does not claim its path, so a later object of the same path can still
        // fill it. Labels, buttons and toggles are kept in separate maps, so one object may appear
        // in several of them.
        if (Shown(label) && !labels.contains(path)) labels[path] = label->text;
        const auto* button = object->GetComponent<engine::Button>();
        // The value tells whether the button takes presses now; a shown button that does not is
        // listed as false.
        if (Shown(button) && !buttons.contains(path)) buttons[path] = button->TakesPresses();
        const auto* toggle = object->GetComponent<engine::Toggle>();
        if (Shown(toggle) && !toggles.contains(path)) toggles[path] = toggle->isOn();
    }
    ui["labels"] = labels;
    ui["buttons"] = buttons;
    ui["toggles"] = toggles;
    ui["controls"] = ControlRects(engine);
    return ui;
}

nlohmann::ordered_json ControlRects(engine::Engine& engine) {
    nlohmann::ordered_json rects = nlohmann::ordered_json::object();
    engine::Object* root = ScreensRoot(engine);
    std::vector<std::pair<engine::Object*, std::string>> objects;
    if (root) CollectShown(*root, "", objects);
    for (const auto& [object, path] : objects) {
        // CollectShown tests objects only from below the canvas, so this catches a canvas that is
        // itself inactive or stands under an inactive parent.
        if (rects.contains(path) || !object->activeInHierarchy()) continue;
        const auto* rect = object->GetComponent<engine::RectTransform>();
        if (!rect || !rect->laidOut()) continue;
        // The first shown control of the object supplies the entry. The path is taken only when a
        // rectangle is written, so an object without a layout leaves it free for the next one of
        // the same path.
        for (const engine::Selectable* control : object->GetComponents<engine::Selectable>()) {
            if (!Shown(control)) continue;
            const engine::UiRect& on = rect->screenRect();
            rects[path] = {FloatJson(on.min.x), FloatJson(on.min.y), FloatJson(on.size().x),
                           FloatJson(on.size().y)};
            break;
        }
    }
    return rects;
}

// Walks the path one name at a time and commits to the nearest match of each. It does not go back:
// for "A/B/C", if the nearest B has no C below it, the result is null even when another B has one.
engine::Selectable* FindControl(engine::EngineServices& engine, std::string_view path) {
    engine::Object* at = ScreensRoot(engine);
    if (!at || path.empty()) return nullptr;
    const std::vector<std::string> names = SplitPath(path);
    for (size_t i = 0; i < names.size(); ++i) {
        // The first name is a screen: one of the canvas's own children.
        at = names[i].empty() ? nullptr
             : i == 0         ? at->FindChild(names[i])
                              : FindShownBelow(*at, names[i]);
        // FindShownBelow returns active objects only, so the active test here is for the first
        // name, which comes from FindChild.
        if (!at || !at->activeSelf()) return nullptr;
    }
    // The walk does not look at the canvas or its parents, which may be inactive themselves.
    if (!at->activeInHierarchy()) return nullptr;
    for (engine::Selectable* control : at->GetComponents<engine::Selectable>()) {
        if (Shown(control)) return control;
    }
    return nullptr;
}

}  // namespace game
