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

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/field_context.h"
#include "engine/resources/field_codec.h"
#include "engine/resources/template.h"
#include "engine/scene/object.h"

namespace engine {

// Sets one converted field value on a new component.
using FieldSetter = std::function<void(Component&, const FieldContext&)>;
// Converts a template's value for a field once, at load; false (with *error) when it is invalid.
using FieldPreparer = std::function<bool(const nlohmann::json& value, const FieldParseContext&,
                                         FieldSetter* setter, std::string* error)>;

class ComponentType {
public:
    ComponentType(std::string name, const ComponentClass& type,
                  std::function<Component&(Object&)> addTo,
                  std::function<std::unique_ptr<Component>()> make);
    ~ComponentType();

    const std::string& name() const { return name_; }
    const ComponentClass& type() const { return *type_; }
    // Adds a new component of this type to the object.
    Component& AddTo(Object& object) const { return addTo_(object); }
    // The field's converter; null when the type has no field of that name.
    const FieldPreparer* FindField(std::string_view name) const;
    // A default-made instance, never attached to a scene, for checking what a reference to a
    // component of this type can hold.
    const Component& Sample() const;

    void AddField(std::string name, FieldPreparer prepare);

private:
    std::string name_;
    const ComponentClass* type_;
    std::function<Component&(Object&)> addTo_;
    std::function<std::unique_ptr<Component>()> make_;
    std::map<std::string, FieldPreparer, std::less<>> fields_;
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
    ComponentType* type_;
    const ComponentRegistry* registry_;
};

class ComponentRegistry {
public:
    // The registry templates use; the game registers its types here at start.
    static ComponentRegistry& Global();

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
};

template <class T>
template <class M, class Owner>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the registered type");
    using Codec = internal::FieldCodec<M>;
    type_->AddField(std::move(name),
                    [member](const nlohmann::json& value, const FieldParseContext& context,
                             FieldSetter* setter, std::string* error) {
                        typename Codec::Prepared prepared{};
                        if (!Codec::Prepare(value, context, &prepared, error)) return false;
                        *setter = [member, prepared = std::move(prepared)](Component& component,
                                                                           const FieldContext& at) {
                            Codec::Apply(prepared, at, static_cast<T&>(component).*member);
                        };
                        return true;
                    });
    return *this;
}

template <class T>
template <class C, class Owner>
TypeBuilder<T>& TypeBuilder<T>::ObjectField(std::string name, ObjectRef Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the registered type");
    static_assert(std::is_base_of_v<Component, C>, "the required kind is a component type");
    using Codec = internal::FieldCodec<ObjectRef>;
    const ComponentRegistry* registry = registry_;
    std::string field = type_->name() + "." + name;
    type_->AddField(
        std::move(name),
        [member, registry, field](const nlohmann::json& value, const FieldParseContext& context,
                                  FieldSetter* setter, std::string* error) {
            int prepared = -1;
            if (!Codec::Prepare(value, context, &prepared, error)) return false;
            *setter = [member, registry, field, prepared](Component& component,
                                                          const FieldContext& at) {
                Object* target = at.object(prepared);
                if (target && !target->GetComponent<C>()) {
                    internal::ReportWrongKind(at, component.object(), field, *target,
                                              registry->NameOf(TypeOf<C>()));
                    target = nullptr;
                }
                static_cast<T&>(component).*member = ObjectRef(target);
            };
            return true;
        });
    return *this;
}

template <class T>
template <class V, class Owner>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, void (Owner::*set)(V)) {
    static_assert(std::is_base_of_v<Owner, T>, "the setter must belong to the registered type");
    using Value = std::remove_cvref_t<V>;
    using Codec = internal::FieldCodec<Value>;
    type_->AddField(std::move(name),
                    [set](const nlohmann::json& value, const FieldParseContext& context,
                          FieldSetter* setter, std::string* error) {
                        typename Codec::Prepared prepared{};
                        if (!Codec::Prepare(value, context, &prepared, error)) return false;
                        *setter = [set, prepared = std::move(prepared)](Component& component,
                                                                        const FieldContext& at) {
                            Value converted{};
                            Codec::Apply(prepared, at, converted);
                            (static_cast<T&>(component).*set)(converted);
                        };
                        return true;
                    });
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Custom(std::string name, CustomReader read) {
    const std::string typeName = type_->name();
    std::string fieldName = name;
    type_->AddField(std::move(name), [read = std::move(read), typeName, fieldName](
                                         const nlohmann::json& value, const FieldParseContext&,
                                         FieldSetter* setter, std::string*) {
        *setter = [read, value, typeName, fieldName](Component& component, const FieldContext& at) {
            std::string error;
            if (!read(static_cast<T&>(component), value, at, &error)) {
                internal::ReportCustomFieldError(at, typeName, fieldName, error);
            }
        };
        return true;
    });
    return *this;
}

template <class T>
TypeBuilder<T> ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto type = std::make_shared<ComponentType>(
        std::move(name), TypeOf<T>(),
        [](Object& object) -> Component& { return object.AddComponent<T>(); },
        [] { return std::make_unique<T>(); });
    return TypeBuilder<T>(Add(std::move(type)), *this);
}

}  // namespace engine
