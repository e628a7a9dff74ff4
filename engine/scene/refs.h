// Weak references to scene objects and components. They never keep anything alive: once the
// target is destroyed (at the end of the frame it was destroyed in) they read as empty.
#pragma once

#include "engine/scene/scene.h"

namespace engine {

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(Object* object)  // NOLINT: implicit, so an object can be stored where a ref goes
        : scene_(object ? &object->scene() : nullptr), id_(object ? object->id() : ObjectId{}) {}
    ObjectRef(Object& object) : ObjectRef(&object) {}  // NOLINT

    Object* get() const { return scene_ ? scene_->Find(id_) : nullptr; }
    Object* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

private:
    Scene* scene_ = nullptr;
    ObjectId id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component)  // NOLINT: implicit, like ObjectRef
        : scene_(component ? &component->scene() : nullptr),
          id_(component ? component->id() : ComponentId{}) {}

    T* get() const { return scene_ ? static_cast<T*>(scene_->Find(id_)) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ComponentId id() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    Scene* scene_ = nullptr;
    ComponentId id_;
};

}  // namespace engine
