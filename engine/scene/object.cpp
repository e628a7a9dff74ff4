/*
 * Keeps an object's own flags and its place in the tree, and leaves to the scene whatever reaches
 * beyond that: refreshing a subtree, moving between parents and registering components. A change
 * of active state or sibling order is also reported through NoteTreeChange. Parent links must
 * never form a loop, because the walks up the tree end only at a null parent.
 */
#include "engine/scene/object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/blocks.h"
#include "engine/scene/scene.h"

namespace engine {

Object::Object(Scene& scene, ObjectId id, std::string name)
    : scene_(&scene), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

void* Object::operator new(std::size_t size) {
    return scene_detail::TakeBlock(size);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
    scene_detail::GiveBackBlock(block, size);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Scene::NoteTreeChange();
    // Only the object's own flag is written here, and before this call, so the refresh works from
    // the new value.
    scene_->RefreshSubtree(*this);
}

Object* Object::FindChild(std::string_view name) const {
    for (Object* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

bool Object::IsDescendantOf(const Object& ancestor) const {
    for (const Object* at = parent_; at; at = at->parent_) {
        if (at == &ancestor) return true;
    }
    return false;
}

void Object::SetParent(Object* newParent, bool keepWorldPlacement) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->IsDescendantOf(*this))) {
        LogWarning("cannot move '" + name_ + "' under itself or one of its children");
        return;
    }
    // World values are read before the move, since afterwards they would be worked out from the
    // new parent.
    const glm::vec3 position = transform_.position();
    const glm::quat rotation = transform_.rotation();
    const glm::vec3 scale = transform_.lossyScale();
    scene_->Reparent(*this, newParent);
    if (keepWorldPlacement) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
        const glm::vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
        // Scale is set as a local value, so the parent's is divided out: world scale 2 under a
        // parent of scale 4 gives local 0.5. At the root the divisor is 1.
        transform_.SetLocalScale(scale / parentScale);
    }
}

int Object::siblingIndex() const {
    if (!parent_) {
        std::vector<Object*> roots = scene_->Roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
    }
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Object::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order is creation order
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // Clamped after the object is taken out: of three siblings two remain, so index 5 becomes 2,
    // the end of the list.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Scene::NoteTreeChange();
}

Component& Object::Attach(std::unique_ptr<Component> component) {
    return scene_->Register(*this, std::move(component));
}

}  // namespace engine
