// Whether a component type has an every-frame call of its own, worked out when the type is
// added to an object, so the scene's frame walk visits only the components that do something.
#pragma once

#include <type_traits>

namespace engine {
class Component;
}

namespace engine::scene_detail {

// Looks at T from a class derived from it, where a protected override is visible.
template <class T>
struct UpdateProbe : T {
    static constexpr bool Overrides() {
        if constexpr (requires { &UpdateProbe::OnUpdate; }) {
            // The pointer's class is the one that declares the call T ends up with.
            return !std::is_same_v<decltype(&UpdateProbe::OnUpdate), void (Component::*)()>;
        } else {
            return true;  // hidden from us (a private override): assume it does something
        }
    }
};

// True unless T certainly keeps the base class's empty every-frame call.
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (std::is_final_v<T>) {
        return true;  // nothing may derive from it, so it cannot be looked at
    } else {
        return UpdateProbe<T>::Overrides();
    }
}

}  // namespace engine::scene_detail
