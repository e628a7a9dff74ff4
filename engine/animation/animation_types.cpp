/*
 * Makes the animator's three data fields and its Play method reachable by name, so that data files
 * can fill the fields and operations can call the method.
 */
#include "engine/animation/animation_types.h"

#include "engine/animation/animator.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"

namespace engine {

void RegisterAnimationTypes(ComponentRegistry& registry, Operations& operations) {
    registry.Register<Animator>("Animator")
        .Field("animations", &Animator::animations)
        .Field("defaultState", &Animator::defaultState)
        .Field("realTime", &Animator::realTime);
    operations.RegisterMethod("Animator.Play", &Animator::Play);
}

}  // namespace engine
