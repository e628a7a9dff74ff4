// Base of everything that runs on a scene object. The engine calls the lifecycle hooks:
//
//   constructed --added to its object--> OnAdded --object live--> created (OnCreate) --enabled-->
//   enabled (OnEnable) enabled --first frame--> started (OnStart, once) --every frame--> OnUpdate
//   enabled --disabled or object deactivated--> disabled (OnDisable) --re-enabled--> enabled
//   any --destroyed, at the end of the frame--> OnDisable if enabled, then OnDestroy if created
//
// "Live" means the object is active in the hierarchy. A component on an inactive object is
// created when the object first becomes active. Deactivating the object also stops the routines
// started on its components; disabling only the component does not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

#include "engine/scene/component_class.h"
#include "engine/scene/ids.h"
#include "engine/time/routine.h"

namespace engine {

class EngineServices;
class Transform;

// What an engine component is, so the engine's every-step paths can tell without a dynamic_cast.
// Game components are Other.
enum class ComponentKind : uint8_t { Other, Rigidbody, Collider };

class Component {
public:
    ENGINE_CLASS_RECORD_ROOT(Component)

    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components live in the scene's reused blocks rather than each in a heap allocation of
    // its own; a type aligned beyond the ordinary goes to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, std::size_t /*size*/,
                                std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

    // Inline (component_inl.h): every-frame calls reach their transform and the engine's
    // clock through these, and a call apiece would cost the frame walk a good share of its time.
    Object& object() const { return *object_; }
    inline Transform& transform() const;
    inline Scene& scene() const;
    inline EngineServices& engine() const;
    ComponentId id() const { return id_; }
    ComponentKind kind() const { return kind_; }
    // The class this component was made as (each class declares it with ENGINE_COMPONENT).
    virtual const ComponentClass& componentClass() const { return kClassRecord; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, not being destroyed, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool destroyPending() const { return destroyPending_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

    // Runs the routine at once up to its first suspension; it then lives on this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Contact calls from the physics module: the other object's collider.
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

protected:
    explicit Component(ComponentKind kind) : kind_(kind) {}

    // Called once, as the component is added to its object and before any other hook; a
    // component that must not be there may destroy itself here and gets no other call.
    virtual void OnAdded() {}
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Scene;
    friend class Object;
    Object* object_ = nullptr;
    ComponentId id_;
    ComponentKind kind_ = ComponentKind::Other;
    bool enabled_ = true;
    bool created_ = false;
    bool running_ = false;  // OnEnable called and not yet matched by OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    // Whether the type has an every-frame call of its own; AddComponent works it out, and a
    // component registered without its type known is assumed to have one.
    bool hasUpdateCall_ = true;
    uint32_t updaterIndex_ = 0;  // where the scene's every-frame list holds it, if it does
};

// Whether the component is a T (T itself or a class derived from it); false for null.
template <class T>
bool Is(const Component* component) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return component != nullptr;
    } else {
        return component && component->componentClass().IsA(TypeOf<T>());
    }
}

// The component as a T, or null when it is not one.
template <class T>
T* As(Component* component) {
    return Is<T>(component) ? static_cast<T*>(component) : nullptr;
}

template <class T>
const T* As(const Component* component) {
    return Is<T>(component) ? static_cast<const T*>(component) : nullptr;
}

}  // namespace engine

// The bodies of the inline members above need the scene, which includes this header; it
// includes them in turn once everything is known.
#include "engine/scene/scene.h"
