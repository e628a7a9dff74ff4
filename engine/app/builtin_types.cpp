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
#include "engine/ui/ui_types.h"

namespace engine {

namespace {

using nlohmann::json;

// Readers for components whose values go through checked setters.
template <class T>
auto NumberField(void (T::*set)(float)) {
    return [set](T& component, const json& value, const FieldContext&, std::string* error) {
        if (!value.is_number()) return *error = "expected a number", false;
        (component.*set)(value.get<float>());
        return true;
    };
}

template <class T>
auto FlagField(void (T::*set)(bool)) {
    return [set](T& component, const json& value, const FieldContext&, std::string* error) {
        if (!value.is_boolean()) return *error = "expected true or false", false;
        (component.*set)(value.get<bool>());
        return true;
    };
}

template <class T>
auto VectorField(void (T::*set)(const glm::vec3&)) {
    return [set](T& component, const json& value, const FieldContext&, std::string* error) {
        if (!value.is_array() || value.size() != 3 || !value[0].is_number() ||
            !value[1].is_number() || !value[2].is_number()) {
            return *error = "expected [x, y, z]", false;
        }
        (component.*set)({value[0].get<float>(), value[1].get<float>(), value[2].get<float>()});
        return true;
    };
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
    const json names = value.is_array() ? value : json::array({value});
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    for (const json& name : names) {
        bool known = false;
        for (const auto& [text, flag] : kNames) {
            if (name.is_string() && name.get<std::string>() == text) {
                constraints = constraints | flag;
                known = true;
            }
        }
        if (!known) return *error = "unknown constraint " + name.dump(), false;
    }
    body.SetConstraints(constraints);
    return true;
}

template <class T>
TypeBuilder<T> AddColliderFields(TypeBuilder<T> type) {
    return type.Custom("isTrigger", FlagField<T>(&Collider::SetTrigger))
        .Custom("friction", NumberField<T>(&Collider::SetFriction))
        .Custom("bounciness", NumberField<T>(&Collider::SetBounciness))
        .Custom("center", VectorField<T>(&Collider::SetCenter));
}

}  // namespace

void RegisterEngineTypes() {
    auto& registry = ComponentRegistry::Global();
    registry.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip);
    registry.Register<Rigidbody>("Rigidbody")
        .Custom("mass", NumberField(&Rigidbody::SetMass))
        .Custom("drag", NumberField(&Rigidbody::SetDrag))
        .Custom("angularDrag", NumberField(&Rigidbody::SetAngularDrag))
        .Custom("useGravity", FlagField(&Rigidbody::SetUseGravity))
        .Custom("isKinematic", FlagField(&Rigidbody::SetKinematic))
        .Custom("constraints", ReadConstraints);
    AddColliderFields(registry.Register<SphereCollider>("SphereCollider"))
        .Custom("radius", NumberField(&SphereCollider::SetRadius));
    AddColliderFields(registry.Register<BoxCollider>("BoxCollider"))
        .Custom("size", VectorField(&BoxCollider::SetSize));
    RegisterAudioTypes();
    RegisterAnimationTypes();
    RegisterEffectsTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
}

}  // namespace engine
