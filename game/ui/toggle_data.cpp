/*
 * Reads a dialog's switches from JSON and animates a switch between on and off. ReadToggleData
 * resolves each part's component id through the field context, and SlideSwitch later moves
 * whichever of the knob and background are set.
 */
#include "game/ui/toggle_data.h"

#include <nlohmann/json.hpp>

#include "engine/resources/field_context.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {

// One {"component": id} of the template as a T; false with *error when it is something else.
template <class T>
bool ReadPart(const nlohmann::json& entry, const char* key, const char* kind,
              const engine::FieldContext& at, engine::Ref<T>& out, std::string* error) {
    // A missing key is not an error: the part's reference stays empty, and SlideSwitch skips an
    // empty knob or background.
    if (!entry.contains(key)) return true;
    const nlohmann::json& value = entry[key];
    if (!value.is_object() || !value.contains("component") || !value["component"].is_string())
        return *error = std::string("'") + key + "' must be {\"component\": id}", false;
    const std::string id = value["component"].get<std::string>();
    T* part = engine::As<T>(at.FindComponent(id));
    if (!part)
        return *error = std::string("'") + key + "' names '" + id + "', not a " + kind, false;
    out = part;
    return true;
}

}  // namespace

bool ReadToggleData(const nlohmann::json& value, const engine::FieldContext& at,
                    std::vector<ToggleData>& out, std::string* error) {
    if (!value.is_array()) return *error = "toggleData must be a list of switches", false;
    // Collected apart from out, so that a failure halfway leaves the caller's list untouched.
    std::vector<ToggleData> switches;
    for (const nlohmann::json& entry : value) {
        if (!entry.is_object()) return *error = "a switch must be an object", false;
        ToggleData data;
        // The chain stops at the first part that fails, so *error describes that one.
        if (!ReadPart(entry, "name", "Label", at, data.name, error) ||
            !ReadPart(entry, "backgroundOn", "Image", at, data.backgroundOn, error) ||
            !ReadPart(entry, "handle", "RectTransform", at, data.handle, error) ||
            !ReadPart(entry, "toggle", "Toggle", at, data.toggle, error))
            return false;
        switches.push_back(data);
    }
    out = std::move(switches);
    return true;
}

// The knob's two rest positions mirror each other around anchored x = 0: with knobX = 30 it slides
// to 30 for on and to -30 for off, while the background fades to alpha 1 or 0 over the same time.
void SlideSwitch(const ToggleData& data, bool on, float knobX, float seconds, bool realTime) {
    if (engine::RectTransform* knob = data.handle.get())
        engine::tween::AnchorMoveXTo(*knob, on ? knobX : -knobX, seconds).SetRealTime(realTime);
    if (engine::UiImage* background = data.backgroundOn.get())
        engine::tween::AlphaTo(*background, on ? 1.0f : 0.0f, seconds).SetRealTime(realTime);
}

}  // namespace game
