// A scene object: name, tag, active flag, parent and ordered children, a transform and components.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/blocks.h"
#include "engine/scene/ids.h"
#include "engine/scene/transform.h"

namespace engine {

class Object {
public:
    Object(Scene& scene, ObjectId id, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects live in the scene's reused blocks rather than each in a heap allocation of its own.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    ObjectId id() const { return id_; }
    Scene& scene() const { return *scene_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Active itself; active in the hierarchy means this and every ancestor are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Left out of listings of the scene's objects shown to people (editors, debug views); it
    // still runs and still counts as a live object.
    bool hidden() const { return hidden_; }
    void SetHidden(bool hidden) { hidden_ = hidden; }
    // Kept when the scene is replaced.
    bool survivesSceneChange() const { return survives_; }
    void SetSurvivesSceneChange(bool survives) { survives_ = survives; }

    // Destroyed at the end of this frame; until then it can still be found.
    bool destroyPending() const { return destroyPending_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // First direct child with that name.
    Object* FindChild(std::string_view name) const;
    // Moves the object under a new parent (null: the scene root). With keepWorldPlacement the
    // world placement stays, otherwise the local values stay.
    void SetParent(Object* newParent, bool keepWorldPlacement = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsDescendantOf(const Object& ancestor) const;

    // Components, in the order they were added.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    using ComponentList = std::vector<std::unique_ptr<Component>,
                                      scene_detail::BlockAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

private:
    friend class Scene;
    template <class T>
    bool CollectInChildren(std::vector<T*>* out, T** first, bool includeInactive) const;
    Component& Attach(std::unique_ptr<Component> component);

    Scene* scene_;
    // Next to the scene pointer: an every-frame call that moves its object and reads the clock
    // through the scene then touches the start of the object only.
    Transform transform_{*this};
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool hidden_ = false;
    bool survives_ = false;
    bool destroyPending_ = false;
    bool inBuild_ = false;  // made by an open build: no lifecycle calls yet
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    ComponentList components_;
};

}  // namespace engine

#include "engine/scene/object_inl.h"
