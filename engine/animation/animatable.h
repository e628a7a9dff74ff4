// Float properties of components that animation tracks can drive by name ("Image.alpha"), so a
// module can make its own components animatable without the animation module knowing them:
//
//   AnimatableProperties::Global().Register<Image>("Image.alpha", &Image::SetAlpha);
//   AnimatableProperties::Global().Register<Light>("Light.intensity", &Light::intensity);
//
// An engine has a registry of its own (Engine::animatables()), which its sets are checked
// against first; what the process-wide one holds stands behind every engine's.
//
// A track names the property and a part; the animator finds the property's component on that
// part once, then sets the sampled value every frame it advances. The transform's local
// position, rotation and scale are not in this registry: they are built into tracks ("position",
// "rotation", "scale") and written straight to the part's transform.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/object.h"

namespace engine {

class AnimatableProperty {
public:
    using Finder = std::function<Component*(const Object&)>;
    using Setter = std::function<void(Component&, float)>;

    AnimatableProperty(std::string name, Finder find, Setter set)
        : name_(std::move(name)), find_(std::move(find)), set_(std::move(set)) {}

    const std::string& name() const { return name_; }
    // The component on the object that carries the property; null if it has none.
    Component* FindOn(const Object& object) const { return find_(object); }
    // Writes a sampled value to a component FindOn returned.
    void Set(Component& component, float value) const { set_(component, value); }

private:
    std::string name_;
    Finder find_;
    Setter set_;
};

class AnimatableProperties {
public:
    // The process-wide registry: what it holds reaches every engine, and sets read alone.
    static AnimatableProperties& Global();

    // fallback: looked in for a name this registry has not registered itself.
    explicit AnimatableProperties(const AnimatableProperties* fallback = nullptr)
        : fallback_(fallback) {}

    // A float member of T, or a setter of T taking a float. Registering a name again replaces
    // it for sets loaded afterwards; sets already loaded keep the property they were given.
    template <class T, class Owner>
    void Register(std::string name, float Owner::*member);
    template <class T, class Owner>
    void Register(std::string name, void (Owner::*set)(float));
    template <class T>
    void Register(std::string name, std::function<void(T&, float)> set);

    // The property registered under name here, else the fallback's; none if neither has one.
    std::shared_ptr<const AnimatableProperty> Find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const AnimatableProperty>, std::less<>> properties_;
    const AnimatableProperties* fallback_;
};

template <class T>
void AnimatableProperties::Register(std::string name, std::function<void(T&, float)> set) {
    static_assert(std::is_base_of_v<Component, T>, "animatable properties belong to components");
    auto find = [](const Object& object) -> Component* { return object.GetComponent<T>(); };
    auto write = [set = std::move(set)](Component& component, float value) {
        set(static_cast<T&>(component), value);
    };
    std::string key = name;
    properties_[std::move(key)] =
        std::make_shared<const AnimatableProperty>(std::move(name), find, std::move(write));
}

template <class T, class Owner>
void AnimatableProperties::Register(std::string name, float Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the registered type");
    Register<T>(std::move(name),
                std::function<void(T&, float)>(
                    [member](T& component, float value) { component.*member = value; }));
}

template <class T, class Owner>
void AnimatableProperties::Register(std::string name, void (Owner::*set)(float)) {
    static_assert(std::is_base_of_v<Owner, T>, "the setter must belong to the registered type");
    Register<T>(std::move(name), std::function<void(T&, float)>([set](T& component, float value) {
                    (component.*set)(value);
                }));
}

}  // namespace engine
