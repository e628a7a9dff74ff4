// How each supported member type is read from a template's JSON. Prepare runs once, when the
// template loads, and turns the JSON value into a ready value (references become template
// indices, resource paths become loaded assets); Apply copies it into each new component.
// FieldCodecTable gives the same as plain function pointers, one table per member type.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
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
// (field: "Type.field")
void ReportCustomFieldError(const FieldContext& context, const std::string& field,
                            const std::string& error);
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

// A member type's codec as data, shared by every field of that type: the size and alignment of
// its prepared value, how that value is made, converted from JSON and unmade, and how it is
// copied into the member lying offset bytes from the start of a component's Component part.
struct FieldCodecTable {
    size_t size;
    size_t align;
    void (*construct)(void* prepared);
    void (*destroy)(void* prepared);
    bool (*prepare)(const nlohmann::json& value, const FieldParseContext& context, void* prepared,
                    std::string* error);
    void (*apply)(const void* prepared, const FieldContext& context, void* component,
                  size_t offset);
};

// The table entries of member type M read by Codec.
template <class M, class Codec = FieldCodec<M>>
struct CodecFunctions {
    using Prepared = typename Codec::Prepared;
    static_assert(alignof(Prepared) <= alignof(std::max_align_t),
                  "prepared values live in plainly aligned storage");

    static void Construct(void* prepared) { ::new (prepared) Prepared{}; }
    static void Destroy(void* prepared) { static_cast<Prepared*>(prepared)->~Prepared(); }
    static bool Prepare(const nlohmann::json& value, const FieldParseContext& context,
                        void* prepared, std::string* error) {
        return Codec::Prepare(value, context, static_cast<Prepared*>(prepared), error);
    }
    static void Apply(const void* prepared, const FieldContext& context, void* component,
                      size_t offset) {
        M& member = *std::launder(reinterpret_cast<M*>(static_cast<char*>(component) + offset));
        Codec::Apply(*static_cast<const Prepared*>(prepared), context, member);
    }
};

template <class M, class Codec = FieldCodec<M>>
inline constexpr FieldCodecTable kCodecTable = {
    sizeof(typename Codec::Prepared),     alignof(typename Codec::Prepared),
    &CodecFunctions<M, Codec>::Construct, &CodecFunctions<M, Codec>::Destroy,
    &CodecFunctions<M, Codec>::Prepare,   &CodecFunctions<M, Codec>::Apply};

// A hand-read field's JSON value, kept as it is until each copy is made.
struct KeptJsonCodec {
    using Prepared = nlohmann::json;
    static bool Prepare(const nlohmann::json& value, const FieldParseContext&, nlohmann::json* out,
                        std::string*) {
        *out = value;
        return true;
    }
    static void Apply(const nlohmann::json& prepared, const FieldContext&, nlohmann::json& member) {
        member = prepared;
    }
};

}  // namespace internal
}  // namespace engine
