// Component types registered by name with their fields, so that templates can name them:
//
//   ComponentRegistry::Global().Register<LevelController>("LevelController")
//       .Field("height", &LevelController::height)
//       .Field("cam", &LevelController::cam)            // ObjectRef: {"object": "<id>"}
//       .ObjectField<Canvas>("canvas", &UIManager::canvas)  // an object that must carry a Canvas
//       .Field("camMove", &LevelController::camMove)    // Ref<CameraMove>: {"component": "<id>"}
//       .Field("skins", &LevelController::skins)        // std::vector<std::shared_ptr<Template>>
//       .Property("value", &Slider::SetValueWithoutNotify)  // through a setter
//       .Custom("lanes", ReadLanes);
//
// Supported members: bool, int, float, double, std::string, glm::vec2, glm::vec3, glm::vec4
// (colour), glm::quat (Euler degrees or [x, y, z, w]), enums (integers), ObjectRef, Ref<C>
// (checked to be a C), std::shared_ptr<R> of any resource (a resource path), and std::vector of
// any of these. An ObjectField's object is checked as each copy is made: one without the
// required component is refused (the reference stays empty) with an error naming the template,
// the object holding the field, the field and the object it pointed at.
// Registering a name again replaces the type for templates loaded afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/field_codec.h"
#include "engine/resources/field_context.h"
#include "engine/resources/template.h"
#include "engine/scene/object.h"

namespace engine {

class ComponentRegistry;

// One registered field, described by data: the codec of its member type (how its value is
// converted when a template loads, kept, and copied into each new component) and where the value
// goes. Plain members are set by the codec at offset; the other kinds of field name a small
// function that sets them.
struct FieldDescription {
    using Apply = void (*)(const FieldDescription& field, const void* prepared,
                           Component& component, const FieldContext& context);

    const internal::FieldCodecTable* codec = nullptr;
    // The member's distance in bytes from the start of the component's Component part.
    size_t offset = 0;
    // Sets the field when the codec alone cannot (a setter, a kind check, a hand reader).
    Apply apply = nullptr;
    std::string name;  // "Type.field", for messages
    // ObjectField: names the component kind it requires.
    const ComponentRegistry* registry = nullptr;
    // Property: its setter; Custom: its reader.
    std::shared_ptr<const void> extra;
};

class ComponentType {
public:
    // Plain functions rather than std::function: a type's two are made once per registered
    // type, and the web page would otherwise carry a std::function's wrapping for each.
    using AddToObject = Component& (*)(Object&);
    using MakeAlone = std::unique_ptr<Component> (*)();
    ComponentType(std::string name, const ComponentClass& type, AddToObject addTo, MakeAlone make);
    ~ComponentType();

    const std::string& name() const { return name_; }
    const ComponentClass& type() const { return *type_; }
    // Adds a new component of this type to the object.
    Component& AddTo(Object& object) const { return addTo_(object); }
    // The field of that name; null when the type has none.
    const FieldDescription* FindField(std::string_view name) const;
    // A default-made instance, never attached to a scene, for checking what a reference to a
    // component of this type can hold.
    const Component& Sample() const;

    // Adds or replaces a field (its name is filled in here).
    void AddField(std::string name, FieldDescription field);

private:
    std::string name_;
    const ComponentClass* type_;
    AddToObject addTo_;
    MakeAlone make_;
    std::map<std::string, std::unique_ptr<const FieldDescription>, std::less<>> fields_;
    // Fields replaced by a later registration: templates loaded before still point at them.
    std::vector<std::unique_ptr<const FieldDescription>> replaced_;
    mutable std::unique_ptr<Component> sample_;
};

// Adds the fields of a type being registered.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(ComponentType& type, const ComponentRegistry& registry)
        : type_(&type), registry_(&registry) {}

    // A data member of T (or of one of its bases).
    template <class M, class Owner>
    TypeBuilder& Field(std::string name, M Owner::*member);
    // An object reference whose object must carry a component of type C.
    template <class C, class Owner>
    TypeBuilder& ObjectField(std::string name, ObjectRef Owner::*member);
    // A value handed to a member function of T when a copy is made (for members kept behind a
    // checked setter); read and checked when the template loads, like Field.
    template <class V, class Owner>
    TypeBuilder& Property(std::string name, void (Owner::*set)(V));
    // A field read by hand from its JSON value each time a copy is made; return false with
    // *error for an invalid value (logged as an error).
    using CustomReader =
        std::function<bool(T&, const nlohmann::json&, const FieldContext&, std::string* error)>;
    TypeBuilder& Custom(std::string name, CustomReader read);

private:
    template <class M, class Owner>
    size_t OffsetOf(M Owner::*member) const;

    ComponentType* type_;
    const ComponentRegistry* registry_;
};

class ComponentRegistry {
public:
    // The process-wide table: what a program registers before it has an engine, and what a
    // template read by a resource cache made outside any engine uses. Each engine owns a
    // registry of its own that falls back on this one (see EngineServices::components()).
    static ComponentRegistry& Global();

    // fallback: looked up for a name or class this registry has not registered itself.
    explicit ComponentRegistry(const ComponentRegistry* fallback = nullptr) : fallback_(fallback) {}
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    template <class T>
    TypeBuilder<T> Register(std::string name);
    const ComponentType* Find(std::string_view name) const;
    // The same type, kept alive for a template that uses it.
    std::shared_ptr<const ComponentType> FindShared(std::string_view name) const;
    // The registered name of the component's type; empty if it is not registered.
    std::string_view NameOf(const Component& component) const;
    std::string_view NameOf(const ComponentClass& type) const;

private:
    ComponentType& Add(std::shared_ptr<ComponentType> type);

    std::map<std::string, std::shared_ptr<ComponentType>, std::less<>> types_;
    std::unordered_map<const ComponentClass*, std::string> names_;
    const ComponentRegistry* fallback_;
};

namespace internal {

// Sets an ObjectField: the object at the template index, unless it lacks a C.
template <class C>
void ApplyObjectOfKind(const FieldDescription& field, const void* prepared, Component& component,
                       const FieldContext& at) {
    Object* target = at.object(*static_cast<const int*>(prepared));
    if (target && !target->GetComponent<C>()) {
        ReportWrongKind(at, component.object(), field.name, *target,
                        field.registry->NameOf(TypeOf<C>()));
        target = nullptr;
    }
    char* base = reinterpret_cast<char*>(&component);
    *std::launder(reinterpret_cast<ObjectRef*>(base + field.offset)) = ObjectRef(target);
}

// Sets a Property: its value converted into a temporary, handed to the setter.
template <class T, class V, class Owner>
void ApplyThroughSetter(const FieldDescription& field, const void* prepared, Component& component,
                        const FieldContext& at) {
    using Setter = void (Owner::*)(V);
    std::remove_cvref_t<V> converted{};
    field.codec->apply(prepared, at, &converted, 0);
    (static_cast<T&>(component).*(*static_cast<const Setter*>(field.extra.get())))(converted);
}

// Sets a Custom field: its reader is handed the kept JSON value.
template <class T>
void ApplyCustom(const FieldDescription& field, const void* prepared, Component& component,
                 const FieldContext& at) {
    using Reader = typename TypeBuilder<T>::CustomReader;
    const Reader& read = *static_cast<const Reader*>(field.extra.get());
    std::string error;
    if (!read(static_cast<T&>(component), *static_cast<const nlohmann::json*>(prepared), at,
              &error)) {
        ReportCustomFieldError(at, field.name, error);
    }
}

}  // namespace internal

template <class T>
template <class M, class Owner>
size_t TypeBuilder<T>::OffsetOf(M Owner::*member) const {
    // Components have virtual functions and bases, so they are not standard-layout and offsetof
    // does not apply to them. The distance is measured once on the type's sample instead. Every
    // copy is made as exactly a T (never as a type derived from it), so its members lie at the
    // same distances from its Component part, which is what a copy's fields are set through.
    const T& sample = static_cast<const T&>(type_->Sample());
    const Component& base = sample;
    return static_cast<size_t>(reinterpret_cast<const char*>(&(sample.*member)) -
                               reinterpret_cast<const char*>(&base));
}

template <class T>
template <class M, class Owner>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the registered type");
    FieldDescription field;
    field.codec = &internal::kCodecTable<M>;
    field.offset = OffsetOf(member);
    type_->AddField(std::move(name), std::move(field));
    return *this;
}

template <class T>
template <class C, class Owner>
TypeBuilder<T>& TypeBuilder<T>::ObjectField(std::string name, ObjectRef Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the registered type");
    static_assert(std::is_base_of_v<Component, C>, "the required kind is a component type");
    FieldDescription field;
    field.codec = &internal::kCodecTable<ObjectRef>;
    field.offset = OffsetOf(member);
    field.apply = &internal::ApplyObjectOfKind<C>;
    field.registry = registry_;
    type_->AddField(std::move(name), std::move(field));
    return *this;
}

template <class T>
template <class V, class Owner>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, void (Owner::*set)(V)) {
    static_assert(std::is_base_of_v<Owner, T>, "the setter must belong to the registered type");
    FieldDescription field;
    field.codec = &internal::kCodecTable<std::remove_cvref_t<V>>;
    field.apply = &internal::ApplyThroughSetter<T, V, Owner>;
    field.extra = std::make_shared<void (Owner::*)(V)>(set);
    type_->AddField(std::move(name), std::move(field));
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Custom(std::string name, CustomReader read) {
    FieldDescription field;
    field.codec = &internal::kCodecTable<nlohmann::json, internal::KeptJsonCodec>;
    field.apply = &internal::ApplyCustom<T>;
    field.extra = std::make_shared<CustomReader>(std::move(read));
    type_->AddField(std::move(name), std::move(field));
    return *this;
}

template <class T>
TypeBuilder<T> ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto type = std::make_shared<ComponentType>(
        std::move(name), TypeOf<T>(),
        [](Object& object) -> Component& { return object.AddComponent<T>(); },
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); });
    return TypeBuilder<T>(Add(std::move(type)), *this);
}

}  // namespace engine
