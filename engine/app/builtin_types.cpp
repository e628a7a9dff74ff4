/*
 * Ties component names in data files to C++ types, and their JSON fields to the members or setters
 * that take them. Each registration returns a builder. On it, Field binds a plain member, while
 * Custom takes a reader that checks the JSON type, hands the value to a setter and reports failure
 * through a bool and an error text. Small typed readers do the JSON checks, and one adapter joins
 * them to setters, so most fields need no function of their own. The audio, animation, effects,
 * render and UI types are added by their own modules into the same registry.
 */
#include "engine/app/builtin_types.h"

#include <string>

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_types.h"
#include "engine/effects/effects_types.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"
#include "engine/ui/ui_types.h"

namespace engine {

namespace {

using nlohmann::json;

// A reader for a component whose value goes through a checked setter: `read` makes the value
// from the field (or refuses it, failing the field with its reason), then the setter takes it.
template <class V, class Owner, class Arg>
auto SetterField(bool (*read)(const json&, V*, std::string*), void (Owner::*set)(Arg)) {
    // Both function pointers are captured by value, so the reader stays usable after this call
    // returns. Arg is deduced apart from V, so a setter may take a const reference to what the
    // reader fills by value.
    return
        [read, set](Owner& component, const json& value, const FieldContext&, std::string* error) {
            V parsed{};
            // A refused value returns before the setter runs, so the component keeps what it had.
            if (!read(value, &parsed, error)) return false;
            (component.*set)(parsed);
            return true;
        };
}

// Whole numbers pass as well as fractions: 2 gives 2.0f, while the string "2" is refused. The
// comma expression sets the error and returns false in one statement.
bool ReadNumber(const json& value, float* out, std::string* error) {
    if (!value.is_number()) return *error = "expected a number", false;
    *out = value.get<float>();
    return true;
}

// Takes only JSON true and false; 0 and 1 are numbers and are refused.
bool ReadFlag(const json& value, bool* out, std::string* error) {
    if (!value.is_boolean()) return *error = "expected true or false", false;
    *out = value.get<bool>();
    return true;
}

bool ReadVector(const json& value, glm::vec3* out, std::string* error) {
    // The size is tested before any element is read, since indexing past the end of a const JSON
    // array is not allowed. All three elements are checked before out is written, so [1, 2] or [1,
    // 2, "3"] leaves it untouched.
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        return *error = "expected [x, y, z]", false;
    }
    *out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    return true;
}

// "constraints": a list of names such as ["FreezePositionX", "FreezeRotation"], or one name.
bool ReadConstraints(Rigidbody& body, const json& value, const FieldContext&, std::string* error) {
    static const std::pair<const char*, RigidbodyConstraints> kNames[] = {
        {"None", RigidbodyConstraints::None},
        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
        {"FreezePosition", RigidbodyConstraints::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints::FreezeAll},
    };
    // A lone name becomes a list of one, so "FreezeAll" and ["FreezeAll"] take the same path
    // through the loop.
    const json names = value.is_array() ? value : json::array({value});
    // Starting from None makes the field replace the body's constraints, not add to them; an empty
    // list therefore clears them.
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    for (const json& name : names) {
        bool known = false;
        for (const auto& [text, flag] : kNames) {
            if (name.is_string() && name.get<std::string>() == text) {
                // Flags add up over the list: ["FreezePositionX", "FreezeRotation"] ends with both
                // set.
                constraints = constraints | flag;
                known = true;
            }
        }
        // One unknown name, or an element that is not a string, fails the whole field before
        // SetConstraints, so no partial set reaches the body. dump() keeps JSON quotes, giving for
        // example: unknown constraint "FreezeX".
        if (!known) return *error = "unknown constraint " + name.dump(), false;
    }
    body.SetConstraints(constraints);
    return true;
}

// The setters belong to Collider, so the same readers serve each collider type derived from it.
// The builder is handed back for the caller to chain the fields of its own shape, such as radius
// or size.
template <class T>
TypeBuilder<T> AddColliderFields(TypeBuilder<T> type) {
    return type.Custom("isTrigger", SetterField(&ReadFlag, &Collider::SetTrigger))
        .Custom("friction", SetterField(&ReadNumber, &Collider::SetFriction))
        .Custom("bounciness", SetterField(&ReadNumber, &Collider::SetBounciness))
        .Custom("center", SetterField(&ReadVector, &Collider::SetCenter));
}

}  // namespace

void RegisterEngineTypes(ComponentRegistry& registry, Operations& operations) {
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip);
    registry.Register<Rigidbody>("Rigidbody")
        .Custom("mass", SetterField(&ReadNumber, &Rigidbody::SetMass))
        .Custom("drag", SetterField(&ReadNumber, &Rigidbody::SetDrag))
        .Custom("angularDrag", SetterField(&ReadNumber, &Rigidbody::SetAngularDrag))
        .Custom("useGravity", SetterField(&ReadFlag, &Rigidbody::SetUseGravity))
        .Custom("isKinematic", SetterField(&ReadFlag, &Rigidbody::SetKinematic))
        .Custom("constraints", ReadConstraints);
    AddColliderFields(registry.Register<SphereCollider>("SphereCollider"))
        .Custom("radius", SetterField(&ReadNumber, &SphereCollider::SetRadius));
    AddColliderFields(registry.Register<BoxCollider>("BoxCollider"))
        .Custom("size", SetterField(&ReadVector, &BoxCollider::SetSize));
    RegisterAudioTypes(registry);
    // Animation types also need the operations table, so both tables must belong together: an
    // engine passes its own pair, the overload below the global pair.
    RegisterAnimationTypes(registry, operations);
    RegisterEffectsTypes(registry);
    RegisterRenderTypes(registry);
    RegisterUiTypes(registry);
}

void RegisterEngineTypes() {
    RegisterEngineTypes(ComponentRegistry::Global(), Operations::Global());
}

}  // namespace engine
