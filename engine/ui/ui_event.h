// What a control calls when something happens to it: operations bound in data files (by name,
// with text arguments, on a component of the same template or on the first of its type in the
// scene; see engine/scene/operations.h), then listeners added in code. A value-carrying event
// appends its value as the last text argument ("true", "0.25").
//
//   "onClick": [{"operation": "UIMenu.Play", "target": {"component": "menu"}, "args": []}]
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/refs.h"

namespace engine {

// One operation call bound in a data file.
struct UiCall {
    std::string operation;
    Ref<Component> target;
    bool hasTarget = false;  // false: the first component of the operation's type in the scene
    std::vector<std::string> args;
};

namespace internal {
// Calls one bound operation; logs a warning when it cannot run.
void InvokeUiCall(Scene& scene, const UiCall& call, const std::string* value);
std::string UiValueText(bool value);
std::string UiValueText(float value);
}  // namespace internal

template <class... Value>
class UiSignal {
public:
    using Listener = std::function<void(Value...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.emplace_back(nextId_, std::move(listener));
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    // Removes the code listeners; the bound calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    std::vector<UiCall> calls;

    // Bound calls first, then the listeners there were when it began.
    void Invoke(Scene& scene, Value... value) const {
        const std::vector<UiCall> bound = calls;
        for (const UiCall& call : bound) {
            if constexpr (sizeof...(Value) == 0) {
                internal::InvokeUiCall(scene, call, nullptr);
            } else {
                const std::string text = internal::UiValueText(value...);
                internal::InvokeUiCall(scene, call, &text);
            }
        }
        const auto listeners = listeners_;
        for (const auto& entry : listeners)
            entry.second(value...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

using UiEvent = UiSignal<>;
using UiBoolEvent = UiSignal<bool>;
using UiFloatEvent = UiSignal<float>;

}  // namespace engine
