/*
 * Runs one operation bound in a data file for a control's event, and turns the event's value into
 * the text passed to it.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/scene/operations.h"

namespace engine::internal {

void InvokeUiCall(Scene& scene, const UiCall& call, const std::string* value) {
    Component* target = call.target.get();
    // Without hasTarget a null target is expected and goes on to Call.
    if (call.hasTarget && !target) {
        LogWarning("ui: " + call.operation + " not called: its target is gone");
        return;
    }
    // A copy, since the bound call is used again: args "a" with the value 0.25 become "a", "0.25"
    // for this call only.
    std::vector<std::string> args = call.args;
    if (value) args.push_back(*value);
    OperationResult result;
    std::string error;
    if (!Operations::Of(scene).Call(call.operation, scene, target, args, result, error)) {
        LogWarning("ui: " + call.operation + " failed: " + error);
    }
}

std::string UiValueText(bool value) {
    return value ? "true" : "false";
}

std::string UiValueText(float value) {
    return ShortestText(value);
}

}  // namespace engine::internal
