#include "engine/scene/scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/scene/engine_services.h"
#include "engine/time/routines.h"

namespace engine {

namespace {
// Visits the active objects at and under `object`, depth first (the order of the scene-wide
// look-ups), until `visit` returns true; true when it did.
template <class Visit>
bool VisitActiveDepthFirst(Object& object, Visit& visit) {
    if (!object.activeInHierarchy()) return false;  // nothing under it is active either
    if (visit(object)) return true;
    for (Object* child : object.children()) {
        if (VisitActiveDepthFirst(*child, visit)) return true;
    }
    return false;
}
}  // namespace

namespace {
// One counter for every scene: a hierarchy kept by address stays told apart from a new one built
// in the same memory.
std::atomic<uint64_t> treeChangeCount{0};
}  // namespace

uint64_t Scene::treeChanges() {
    return treeChangeCount.load(std::memory_order_relaxed);
}

void Scene::NoteTreeChange() {
    treeChangeCount.fetch_add(1, std::memory_order_relaxed);
}

Scene::Scene(EngineServices* engine) : engine_(engine) {}

Scene::~Scene() {
    // Closing the scene frees everything without lifecycle calls: nothing may run any more.
    tearingDown_ = true;
    NoteTreeChange();
    for (ObjectId id : roots_) {
        if (Object* root = Find(id)) {
            std::vector<ObjectId> subtree;
            CollectSubtree(*root, subtree);
            for (ObjectId each : subtree) {
                for (auto& component : Find(each)->components_)
                    components_.Erase(component->id_);
            }
            for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
                objects_.Erase(*it);
        }
    }
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    ObjectId id = objects_.Insert(nullptr);
    auto& slot = *objects_.Find(id);
    slot = std::make_unique<Object>(*this, id, std::move(name));
    Object& object = *slot;
    NoteTreeChange();
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(id);
    }
    if (buildDepth_ > 0) {
        object.inBuild_ = true;
        built_.push_back(id);
    }
    return object;
}

Object* Scene::Find(ObjectId id) const {
    auto* slot = objects_.Find(id);
    return slot ? slot->get() : nullptr;
}

Component* Scene::Find(ComponentId id) const {
    auto* slot = components_.Find(id);
    return slot ? *slot : nullptr;
}

Component& Scene::Register(Object& owner, std::unique_ptr<Component> component) {
    Component& added = *component;
    added.object_ = &owner;
    added.id_ = components_.Insert(&added);
    owner.components_.push_back(std::move(component));
    NoteTreeChange();
    if (added.hasUpdateCall_) {
        added.updaterIndex_ = static_cast<uint32_t>(updaters_.size());
        updaters_.push_back(&added);
    }
    added.OnAdded();
    SyncComponent(added);
    return added;
}

void Scene::CollectSubtree(Object& root, std::vector<ObjectId>& out) {
    size_t first = out.size();
    out.push_back(root.id_);
    for (size_t i = first; i < out.size(); ++i) {
        Object* at = root.scene_->Find(out[i]);
        for (Object* child : at->children_)
            out.push_back(child->id_);
    }
}

void Scene::RefreshSubtree(Object& root) {
    if (tearingDown_) return;
    // The ids go on scratch lists shared with the refreshes that hooks start meanwhile: each
    // call works on its own stretch at the end and hands it back when done.
    const size_t first = scratchObjects_.size();
    CollectSubtree(root, scratchObjects_);
    const size_t last = scratchObjects_.size();
    // Flags first, for the whole subtree, so every hook sees a consistent hierarchy.
    for (size_t i = first; i < last; ++i) {
        Object* object = Find(scratchObjects_[i]);
        if (!object) continue;
        bool parentActive = object->parent_ ? object->parent_->activeInHierarchy_ : true;
        object->activeInHierarchy_ = object->activeSelf_ && parentActive;
    }
    for (size_t i = first; i < last; ++i) {
        if (Object* object = Find(scratchObjects_[i])) SyncComponentsOf(*object);
    }
    scratchObjects_.resize(first);
}

void Scene::SyncComponentsOf(Object& object) {
    const size_t first = scratchComponents_.size();
    for (auto& component : object.components_)
        scratchComponents_.push_back(component->id_);
    const size_t last = scratchComponents_.size();
    for (size_t i = first; i < last; ++i) {
        if (Component* component = Find(scratchComponents_[i])) SyncComponent(*component);
    }
    scratchComponents_.resize(first);
}

void Scene::SyncComponent(Component& component) {
    Object& object = *component.object_;
    if (object.inBuild_ || tearingDown_ || component.destroyPending_) return;
    if (!object.activeInHierarchy_) {
        if (hasEngine()) engine().routines().StopAllOwnedBy(component.id_);
    } else if (!component.created_) {
        component.created_ = true;
        component.OnCreate();
    }
    bool shouldRun = object.activeInHierarchy_ && component.enabled_ && !component.destroyPending_;
    if (shouldRun && !component.running_) {
        component.running_ = true;
        if (!component.started_ && !component.startQueued_) {
            component.startQueued_ = true;
            startQueue_.push_back(component.id_);
        }
        component.OnEnable();
    } else if (!shouldRun && component.running_) {
        component.running_ = false;
        component.OnDisable();
    }
}

void Scene::BeginBuild() {
    ++buildDepth_;
}

void Scene::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // Hooks run parents first: each built object whose parent was not built with it is refreshed
    // with its subtree. Those are told by the parent's build mark, before the marks go.
    const size_t first = buildRoots_.size();
    for (ObjectId id : built_) {
        Object* object = Find(id);
        if (object && !(object->parent_ && object->parent_->inBuild_)) buildRoots_.push_back(id);
    }
    for (ObjectId id : built_) {
        if (Object* object = Find(id)) object->inBuild_ = false;
    }
    built_.clear();
    // Hooks may close builds of their own meanwhile: each works on its own stretch at the end.
    const size_t last = buildRoots_.size();
    for (size_t i = first; i < last; ++i) {
        if (Object* object = Find(buildRoots_[i])) RefreshSubtree(*object);
    }
    buildRoots_.resize(first);
}

void Scene::RunStartCalls() {
    while (!startQueue_.empty()) {
        std::vector<ComponentId> due = std::move(startQueue_);
        startQueue_.clear();
        for (ComponentId id : due) {
            Component* component = Find(id);
            if (!component) continue;
            component->startQueued_ = false;
            if (component->running_ && !component->started_ && !component->destroyPending_) {
                component->started_ = true;
                component->OnStart();
            }
        }
    }
}

void Scene::RunUpdateCalls() {
    // Components added during the walk are after `count` and get their first call next frame.
    // By index and read afresh each time: a call may add components (the list may move) or free
    // some (their places empty).
    const bool outerWalk = !walkingUpdaters_;
    walkingUpdaters_ = true;
    const size_t count = updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = updaters_[i];
        if (component && component->running_ && component->started_ &&
            !component->destroyPending_) {
            component->OnUpdate();
        }
    }
    if (outerWalk) walkingUpdaters_ = false;
}

void Scene::Destroy(Object& object) {
    if (object.destroyPending_) return;
    std::vector<ObjectId> subtree;
    CollectSubtree(object, subtree);
    // Every object marked here goes at the end of the frame, even one moved away meanwhile: it
    // already reads as destroyPending, and Destroy would never take it again.
    for (ObjectId id : subtree)
        Find(id)->destroyPending_ = true;
    ++destroyMarks_;
    NoteTreeChange();
    pendingObjects_.insert(pendingObjects_.end(), subtree.begin(), subtree.end());
}

void Scene::Destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    ++destroyMarks_;
    NoteTreeChange();
    pendingComponents_.push_back(component.id_);
}

void Scene::FlushDestroyed() {
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        std::vector<ComponentId> components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (ComponentId id : components) {
            if (Component* component = Find(id)) DestroyComponentNow(*component);
        }
        std::vector<ObjectId> objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (ObjectId id : objects) {
            if (Object* object = Find(id)) DestroyNow(*object);
        }
    }
    // A flush from inside an every-frame call leaves the sweep to the frame's own flush: the
    // walk goes by place.
    if (updaterGone_ && !walkingUpdaters_) {
        updaterGone_ = false;
        std::erase(updaters_, nullptr);
        for (size_t i = 0; i < updaters_.size(); ++i)
            updaters_[i]->updaterIndex_ = static_cast<uint32_t>(i);
    }
}

void Scene::FreeComponent(Component& component) {
    if (component.hasUpdateCall_) {
        updaters_[component.updaterIndex_] = nullptr;
        updaterGone_ = true;
    }
    components_.Erase(component.id_);
}

void Scene::CallDestroyHooks(Component& component) {
    if (hasEngine()) engine().routines().StopAllOwnedBy(component.id_);
    if (component.running_) {
        component.running_ = false;
        component.OnDisable();
    }
    if (component.created_) {
        component.created_ = false;
        component.OnDestroy();
    }
    // Routines the last two calls started would outlive the component and resume on freed memory.
    if (hasEngine()) engine().routines().StopAllOwnedBy(component.id_);
}

void Scene::DestroyComponentNow(Component& component) {
    CallDestroyHooks(component);
    Object& owner = *component.object_;
    FreeComponent(component);
    std::erase_if(owner.components_, [&](const auto& c) { return c.get() == &component; });
    NoteTreeChange();
}

void Scene::DestroyNow(Object& root) {
    ObjectId rootId = root.id_;
    // Hooks may move objects in or out of the dying subtree; repeat until every object that is
    // still under the root has had its calls.
    // A set, so a prop with many components costs each of them the same.
    std::unordered_set<uint64_t> hooked;
    auto key = [](ComponentId id) { return (uint64_t{id.index} << 32) | id.generation; };
    for (;;) {
        Object* at = Find(rootId);
        if (!at) return;
        std::vector<ObjectId> subtree;
        CollectSubtree(*at, subtree);
        std::vector<ComponentId> todo;
        for (ObjectId id : subtree) {
            for (auto& component : Find(id)->components_) {
                if (!hooked.contains(key(component->id_))) todo.push_back(component->id_);
            }
        }
        if (todo.empty()) break;
        for (ComponentId id : todo) {
            hooked.insert(key(id));
            if (Component* component = Find(id)) CallDestroyHooks(*component);
        }
    }
    Object& object = *Find(rootId);
    std::vector<ObjectId> subtree;
    CollectSubtree(object, subtree);
    RemoveFromParent(object);
    for (ObjectId id : subtree) {
        for (auto& component : Find(id)->components_)
            FreeComponent(*component);
    }
    // Children first, so no object outlives its parent's storage.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        objects_.Erase(*it);
}

void Scene::RemoveFromParent(Object& object) {
    NoteTreeChange();
    if (object.parent_) {
        std::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
    } else {
        std::erase(roots_, object.id_);
    }
}

std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> roots;
    roots.reserve(roots_.size());
    for (ObjectId id : roots_) {
        if (Object* root = Find(id)) roots.push_back(root);
    }
    return roots;
}

template <class Visit>
Object* Scene::FirstActive(Visit&& matches) const {
    Object* found = nullptr;
    auto visit = [&](Object& object) {
        if (!matches(object)) return false;
        found = &object;
        return true;
    };
    for (ObjectId id : roots_) {
        Object* root = Find(id);
        if (root && VisitActiveDepthFirst(*root, visit)) break;
    }
    return found;
}

Object* Scene::FindByName(std::string_view name) const {
    return FirstActive([&](const Object& object) { return object.name_ == name; });
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> found;
    auto visit = [&](Object& object) {
        if (object.tag_ == tag) found.push_back(&object);
        return false;
    };
    for (ObjectId id : roots_) {
        if (Object* root = Find(id)) VisitActiveDepthFirst(*root, visit);
    }
    return found;
}

Object* Scene::FindWithTag(std::string_view tag) const {
    return FirstActive([&](const Object& object) { return object.tag_ == tag; });
}

void Scene::Reparent(Object& object, Object* newParent) {
    RemoveFromParent(object);
    if (newParent) {
        object.parent_ = newParent;
        newParent->children_.push_back(&object);
    } else {
        roots_.push_back(object.id_);
    }
    NoteTreeChange();
    object.transform_.MarkMoved();  // the whole subtree now hangs from another placement
    RefreshSubtree(object);
}

}  // namespace engine
