// How each supported member type is read from a template's JSON. Prepare runs once, when the
// template loads, and turns the JSON value into a ready value (references become template
// indices, resource paths become loaded assets); Apply copies it into each new component.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/resources/field_context.h"
#include "engine/resources/resources.h"
#include "engine/scene/refs.h"

namespace engine {

class ComponentType;

namespace internal {

// Plain values; false (with *error) when the JSON value has the wrong type.
bool ReadValue(const nlohmann::json& value, bool* out, std::string* error);
bool ReadValue(const nlohmann::json& value, int* out, std::string* error);
bool ReadValue(const nlohmann::json& value, float* out, std::string* error);
bool ReadValue(const nlohmann::json& value, double* out, std::string* error);
bool ReadValue(const nlohmann::json& value, std::string* out, std::string* error);
bool ReadValue(const nlohmann::json& value, glm::vec2* out, std::string* error);
bool ReadValue(const nlohmann::json& value, glm::vec3* out, std::string* error);
// A colour: [r, g, b] (opaque) or [r, g, b, a].
bool ReadValue(const nlohmann::json& value, glm::vec4* out, std::string* error);
// Euler degrees [x, y, z] (the order of Transform::SetLocalEulerAngles) or a quaternion
// [x, y, z, w].
bool ReadValue(const nlohmann::json& value, glm::quat* out, std::string* error);

// {"<key>": "<local id>"} or null: the template index it names (-1 for null), checked by
// lookup (ObjectIndex or ComponentIndex).
bool ReadLocalReference(const nlohmann::json& value, const char* key,
                        int (FieldParseContext::*lookup)(std::string_view) const,
                        const FieldParseContext& context, int* out, std::string* error);
// Whether the component type at index can be held by a reference that accepts (checked on the
// type's sample instance).
bool ComponentTypeMatches(const FieldParseContext& context, int index,
                          bool (*accepts)(const Component*), std::string* error);
// A resource path string or null (out left empty).
bool ReadResourcePath(const nlohmann::json& value, std::string* out, std::string* error);
// Logs a hand-read field that rejected its value while a copy was being made.
void ReportCustomFieldError(const FieldContext& context, const std::string& typeName,
                            const std::string& fieldName, const std::string& error);
// Logs an object reference refused because its object lacks the required component (kind).
void ReportWrongKind(const FieldContext& context, const Object& holder, const std::string& field,
                     const Object& target, std::string_view kind);

template <class M>
struct FieldCodec {
    using Prepared = M;
    static bool Prepare(const nlohmann::json& value, const FieldParseContext&, M* out,
                        std::string* error) {
        return ReadValue(value, out, error);
    }
    static void Apply(const M& prepared, const FieldContext&, M& member) { member = prepared; }
};

// Enums are stored as their integer value.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    using Prepared = E;
    static bool Prepare(const nlohmann::json& value, const FieldParseContext&, E* out,
                        std::string* error) {
        int number = 0;
        if (!ReadValue(value, &number, error)) return false;
        *out = static_cast<E>(number);
        return true;
    }
    static void Apply(const E& prepared, const FieldContext&, E& member) { member = prepared; }
};

template <>
struct FieldCodec<ObjectRef> {
    using Prepared = int;  // template object index, -1 = none
    static bool Prepare(const nlohmann::json& value, const FieldParseContext& context, int* out,
                        std::string* error) {
        return ReadLocalReference(value, "object", &FieldParseContext::ObjectIndex, context, out,
                                  error);
    }
    static void Apply(int prepared, const FieldContext& context, ObjectRef& member) {
        member = ObjectRef(context.object(prepared));
    }
};

template <class C>
struct FieldCodec<Ref<C>> {
    using Prepared = int;  // template component index, -1 = none
    static bool Prepare(const nlohmann::json& value, const FieldParseContext& context, int* out,
                        std::string* error) {
        if (!ReadLocalReference(value, "component", &FieldParseContext::ComponentIndex, context,
                                out, error)) {
            return false;
        }
        auto accepts = [](const Component* c) { return Is<C>(c); };
        return *out < 0 || ComponentTypeMatches(context, *out, accepts, error);
    }
    static void Apply(int prepared, const FieldContext& context, Ref<C>& member) {
        member = Ref<C>(As<C>(context.component(prepared)));
    }
};

// Assets (templates, clips) named by resource path, loaded with the template.
template <class R>
requires std::is_base_of_v<Resource, R>
struct FieldCodec<std::shared_ptr<R>> {
    using Prepared = std::shared_ptr<R>;
    static bool Prepare(const nlohmann::json& value, const FieldParseContext& context,
                        std::shared_ptr<R>* out, std::string* error) {
        std::string path;
        if (!ReadResourcePath(value, &path, error)) return false;
        if (path.empty()) {
            out->reset();
            return true;
        }
        *out = context.resources().Load<R>(path);
        if (!*out) *error = "no asset of the right kind at '" + path + "'";
        return *out != nullptr;
    }
    static void Apply(const std::shared_ptr<R>& prepared, const FieldContext&,
                      std::shared_ptr<R>& member) {
        member = prepared;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    using Element = FieldCodec<E>;
    using Prepared = std::vector<typename Element::Prepared>;
    static bool Prepare(const nlohmann::json& value, const FieldParseContext& context,
                        Prepared* out, std::string* error) {
        if (!value.is_array()) {
            *error = "expected an array";
            return false;
        }
        out->clear();
        out->reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            typename Element::Prepared item{};
            if (!Element::Prepare(value[i], context, &item, error)) {
                *error = "[" + std::to_string(i) + "]: " + *error;
                return false;
            }
            out->push_back(std::move(item));
        }
        return true;
    }
    static void Apply(const Prepared& prepared, const FieldContext& context,
                      std::vector<E>& member) {
        member.clear();
        member.reserve(prepared.size());
        for (const auto& item : prepared) {
            E element{};
            Element::Apply(item, context, element);
            member.push_back(std::move(element));
        }
    }
};

}  // namespace internal
}  // namespace engine
