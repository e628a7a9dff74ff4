/*
 * Looks up operations by name and runs them, and turns argument text into values. A call finds its
 * entry in this table or, failing that, in the fallback, then hands the target, arguments and
 * result to the stored invoker, which reports its own errors. The Parse overloads return whether
 * the text was accepted, and the value itself goes through out.
 */
#include "engine/scene/operations.h"

#include "engine/core/number_text.h"
#include "engine/scene/engine_services.h"

#include <algorithm>
#include <cmath>

namespace engine {

Operations& Operations::Global() {
    // Made on the first call, so code that registers during static initialisation can already use
    // it.
    static Operations operations;
    return operations;
}

const Operations& Operations::Of(const Scene& scene) {
    return scene.hasEngine() ? scene.engine().operations() : Global();
}

void Operations::Register(std::string name, Invoker invoker, TargetFinder findOnObject) {
    // Registering a name again replaces the earlier entry.
    operations_[std::move(name)] = {std::move(invoker), findOnObject};
}

const Operations::Entry* Operations::Find(std::string_view name) const {
    auto it = operations_.find(name);
    if (it != operations_.end()) return &it->second;
    // Reached only when this table lacks the name, so its own entry hides the fallback's.
    return fallback_ ? fallback_->Find(name) : nullptr;
}

bool Operations::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

bool Operations::Call(std::string_view name, Scene& scene, Component* target, OperationArgs args,
                      OperationResult& result, std::string& error) const {
    const Entry* entry = Find(name);
    if (!entry) {
        error = "no operation named '" + std::string(name) + "'";
        return false;
    }
    return entry->invoke(scene, target, args, result, error);
}

bool Operations::CallOnObject(std::string_view name, Object& scope, OperationArgs args,
                              OperationResult& result, std::string& error) const {
    const Entry* entry = Find(name);
    if (!entry) {
        error = "no operation named '" + std::string(name) + "'";
        return false;
    }
    // Null when the object has none: the invoker then takes the scene's first one.
    Component* target = entry->findOnObject ? entry->findOnObject(scope) : nullptr;
    return entry->invoke(scope.scene(), target, args, result, error);
}

std::vector<std::string> Operations::Names() const {
    std::vector<std::string> names = fallback_ ? fallback_->Names() : std::vector<std::string>();
    for (const auto& [name, entry] : operations_)
        names.push_back(name);
    // Sorted first because unique drops only neighbouring repeats: a fallback with A, B and a
    // table with A, C give A, B, A, C, then A, A, B, C, and finally A, B, C.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool Operations::Parse(std::string_view text, bool& out) {
    if (text == "true" || text == "1") return out = true, true;
    // The comma stores false and then returns true, meaning the text was understood.
    if (text == "false" || text == "0") return out = false, true;
    return false;
}

bool Operations::Parse(std::string_view text, int& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12x" stops at the x and is refused, though out already
    // holds 12. A number too large for an int is refused through error.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool Operations::Parse(std::string_view text, double& out) {
    // Plain decimal text only: no plus sign, and no text for infinities.
    double value = 0.0;
    // Parsed into a local first, so out keeps its old value when the text is refused.
    if (text.empty() || text.front() == '+' || !ParseNumber(text, value) || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

bool Operations::Parse(std::string_view text, float& out) {
    double value = 0.0;
    if (!Parse(text, value)) return false;
    out = static_cast<float>(value);
    // Checked again after narrowing, since a value such as 1e39 is finite as a double but beyond
    // the range of a float.
    return std::isfinite(out);
}

bool Operations::Parse(std::string_view text, std::string& out) {
    out = std::string(text);
    return true;
}

}  // namespace engine
