// The scene: owns every object and component, runs their lifecycle hooks and the every-frame
// calls, finds them by id, type, name or tag, and carries out destruction at the end of a frame.
// Walks take a snapshot of ids first and re-check each id before calling into it, so hooks may
// create, destroy, move or (de)activate objects while the scene is being walked.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

class EngineServices;

class Scene {
public:
    explicit Scene(EngineServices* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    EngineServices& engine() const {
        assert(engine_ && "this scene runs without an engine");
        return *engine_;
    }
    bool hasEngine() const { return engine_ != nullptr; }

    // A new active object at the root, or under parent (keeping local placement zero).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    Object* Find(ObjectId id) const;
    Component* Find(ComponentId id) const;

    // Marks the object (with everything under it) or a single component for destruction at the
    // end of the frame. Marked objects go even if moved out from under the object meanwhile;
    // objects moved under it go with it.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Moves on with every Destroy call that marked something: a module that keeps what it read
    // of live components rechecks them only when it moved.
    uint64_t destroyMarks() const { return destroyMarks_; }
    // Moves on, in every scene at once, with each change to which objects and components there
    // are, how they hang and in what order, and whether they are active, enabled or marked for
    // destruction: a module that keeps what it read of a hierarchy walks it again only when it
    // moved (a new scene built where an old one was moves it too).
    static uint64_t treeChanges();
    // Carries out the pending destructions (the frame's end; also usable by tests).
    void FlushDestroyed();

    // While a build is open, new objects and components get no lifecycle calls; closing it
    // gives them created and enabled calls, parents first (template instantiation).
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    // The frame's calls: first-active calls that are due, then every-frame calls.
    void RunStartCalls();
    void RunUpdateCalls();

    // Look-ups over the whole scene, in creation order of the root objects, depth first.
    std::vector<Object*> Roots() const;
    Object* FindByName(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t ObjectCount() const { return objects_.LiveCount(); }

    // Called by Object and Component when flags or parents change.
    static void NoteTreeChange();
    void RefreshSubtree(Object& root);
    void Reparent(Object& object, Object* newParent);
    void SyncComponent(Component& component);
    Component& Register(Object& owner, std::unique_ptr<Component> component);
    // Every object in the subtree, parents first.
    static void CollectSubtree(Object& root, std::vector<ObjectId>& out);

private:
    // The first active object, depth first over the roots, for which matches(object) holds.
    template <class Visit>
    Object* FirstActive(Visit&& matches) const;
    // The lifecycle calls due to each component of the object after a change of flags.
    void SyncComponentsOf(Object& object);
    void RemoveFromParent(Object& object);
    void DestroyNow(Object& object);
    void DestroyComponentNow(Component& component);
    void CallDestroyHooks(Component& component);
    // Frees the component's id; its storage stays with its object until the object lets go.
    void FreeComponent(Component& component);

    EngineServices* engine_;
    SlotTable<ObjectTag, std::unique_ptr<Object>> objects_;
    SlotTable<ComponentTag, Component*> components_;
    std::vector<ObjectId> roots_;
    // The components whose type has an every-frame call, in creation order. A freed one's place
    // is emptied at once (each knows its place) and the list swept at the frame's end, so the
    // frame walk reads a component straight from its place instead of looking its id up.
    std::vector<Component*> updaters_;
    bool updaterGone_ = false;      // one of them was freed: sweep the list at the frame's end
    bool walkingUpdaters_ = false;  // the every-frame walk is under way: no sweep meanwhile
    std::vector<ComponentId> startQueue_;
    std::vector<ObjectId> pendingObjects_;
    std::vector<ComponentId> pendingComponents_;
    std::vector<ObjectId> built_;       // objects created while a build is open
    std::vector<ObjectId> buildRoots_;  // working list of EndBuild
    // Working lists of RefreshSubtree, kept so (de)activating allocates nothing once warm.
    std::vector<ObjectId> scratchObjects_;
    std::vector<ComponentId> scratchComponents_;
    int buildDepth_ = 0;
    bool tearingDown_ = false;
    uint64_t destroyMarks_ = 0;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    // Straight over the roots: a look-up changes nothing, so no copy of them is needed.
    for (ObjectId id : roots_) {
        const Object* root = Find(id);
        if (!root) continue;
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    for (ObjectId id : roots_) {
        if (const Object* root = Find(id)) {
            std::vector<T*> under = root->GetComponentsInChildren<T>(includeInactive);
            found.insert(found.end(), under.begin(), under.end());
        }
    }
    return found;
}

}  // namespace engine

#include "engine/scene/component_inl.h"
