/*
 * Advances the registered animators on each LateFrame call. The list holds component ids rather
 * than pointers, and each id is looked up in the scene during the walk, so one that no longer
 * resolves is skipped. Remove checks the walking flag to choose between erasing an entry and
 * blanking it.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace engine {

AnimationSystem& AnimationSystem::Of(EngineServices& engine) {
    if (AnimationSystem* system = engine.GetSystem<AnimationSystem>()) return *system;
    return engine.AddSystem<AnimationSystem>(engine);
}

void AnimationSystem::Add(Animator& animator) {
    animators_.push_back(animator.id());
}

void AnimationSystem::Remove(Animator& animator) {
    auto at = std::find(animators_.begin(), animators_.end(), animator.id());
    if (at == animators_.end()) return;
    // During a walk the list keeps its length, so no animator is skipped or advanced twice.
    if (walking_) {
        *at = ComponentId{};
    } else {
        animators_.erase(at);
    }
}

void AnimationSystem::LateFrame() {
    const Clock& clock = engine_->clock();
    Scene& scene = engine_->scene();
    walking_ = true;
    // Fixed before the walk: an animator added while another advances goes on the end and waits
    // for the next call.
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i) {
        auto* animator = static_cast<Animator*>(scene.Find(animators_[i]));
        if (!animator || !animator->isActiveAndEnabled() || animator->object().destroyPending()) {
            continue;
        }
        animator->Advance(animator->realTime ? clock.unscaledDeltaTime() : clock.deltaTime());
    }
    walking_ = false;
    // Drops the entries that Remove blanked during the walk.
    std::erase(animators_, ComponentId{});
}

}  // namespace engine
