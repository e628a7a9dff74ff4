// Registers the animator for data files ("Animator": animations, defaultState, realTime) and
// its operation "Animator.Play". Safe to call more than once.
#pragma once

namespace engine {

class ComponentRegistry;
class Operations;

void RegisterAnimationTypes(ComponentRegistry& registry, Operations& operations);

}  // namespace engine
