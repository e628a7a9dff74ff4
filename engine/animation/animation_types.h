// Registers the animator for data files ("Animator": animations, defaultState, realTime) and
// its operation "Animator.Play". Safe to call more than once.
#pragma once

namespace engine {

void RegisterAnimationTypes();

}  // namespace engine
