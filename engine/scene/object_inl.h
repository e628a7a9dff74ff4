// Template members of Object (included by object.h once Component is known).
#pragma once

#include <type_traits>

#include "engine/scene/component.h"
#include "engine/scene/update_probe.h"

namespace engine {

template <class T, class... Args>
T& Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(DeclaresClassRecord<T>(),
                  "a component class must declare itself with ENGINE_COMPONENT(Class, Base)");
    // T is known only here; Attach sees a plain Component, so whether the type has its own update
    // call is recorded before ownership passes on.
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Through the base: a derived type may have a member of the same name.
    static_cast<Component&>(*component).hasUpdateCall_ = scene_detail::OverridesUpdate<T>();
    return static_cast<T&>(Attach(std::move(component)));
}

// The first match in the order of adding wins, and a class derived from T counts as a match.
// Disabled components are found too, while those waiting to be destroyed are passed over.
template <class T>
T* Object::GetComponent() const {
    for (const auto& component : components_) {
        if (component->destroyPending()) continue;
        if (T* typed = As<T>(component.get())) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
        if (component->destroyPending()) continue;
        if (T* typed = As<T>(component.get())) found.push_back(typed);
    }
    return found;
}

// Serves both searches below. With first set it stores one match and returns true, which stops the
// walk at every level; otherwise out must not be null, and it returns false throughout so that the
// whole subtree is visited.
template <class T>
bool Object::CollectInChildren(std::vector<T*>* out, T** first, bool includeInactive) const {
    // Leaves out the entire subtree, as nothing below an inactive object is active in the
    // hierarchy.
    if (!includeInactive && !activeInHierarchy_) return false;
    for (const auto& component : components_) {
        if (component->destroyPending()) continue;
        if (T* typed = As<T>(component.get())) {
            if (first) {
                *first = typed;
                return true;
            }
            out->push_back(typed);
        }
    }
    for (const Object* child : children_) {
        // A match deep under the first child therefore comes before one on the second child.
        if (child->CollectInChildren(out, first, includeInactive)) return true;
    }
    return false;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    T* first = nullptr;
    // The result can be ignored: first stays null when nothing matched.
    CollectInChildren<T>(nullptr, &first, includeInactive);
    return first;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren<T>(&found, nullptr, includeInactive);
    return found;
}

template <class T>
T* Object::GetComponentInParent() const {
    // Begins with this object and does not check whether it or its ancestors are active.
    for (const Object* at = this; at; at = at->parent_) {
        if (T* found = at->GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace engine
