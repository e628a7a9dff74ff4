/*
 * Carries out the component calls that need block storage, the scene or the engine's routines.
 * Routines are filed under the component's id, which is how they are found again to be stopped.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/blocks.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"
#include "engine/time/routines.h"

namespace engine {

void* Component::operator new(std::size_t size) {
    return scene_detail::TakeBlock(size);
}

void Component::operator delete(void* block, std::size_t size) noexcept {
    scene_detail::GiveBackBlock(block, size);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene::NoteTreeChange();
    // Comes after the flag is stored, so the scene sees the new value.
    object_->scene().SyncComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    // Goes by running_ rather than enabled_, so it stays false until OnEnable has been called.
    return running_ && !destroyPending_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A disabled component on an active object may still start one; a refusal returns an empty
    // handle.
    if (!object_->activeInHierarchy() || destroyPending_) {
        LogWarning("a routine cannot start on '" + object_->name() + "': the object is inactive");
        return {};
    }
    return engine().routines().Start(std::move(routine), id_);
}

void Component::StopRoutine(RoutineHandle handle) {
    // Only routines of this component: a handle from elsewhere is left alone.
    if (engine().routines().OwnerOf(handle) == id_) engine().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    engine().routines().StopAllOwnedBy(id_);
}

}  // namespace engine
