// Pop animations: an object (or each of its direct children) grows in with a 10 % overshoot,
// or shrinks out after a 10 % swell and is deactivated.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/scene/object.h"

namespace game {

class AnimationObjectManager {
public:
    using Callback = std::function<void()>;

    // Swell to 1.1x over half the duration, shrink to zero over the duration, then call
    // onComplete and deactivate. With onParent, each active direct child instead (the first
    // carries onComplete), and the object itself is deactivated once a child is done.
    static void Shrinked(engine::Object& target, float duration, bool onParent,
                         Callback onComplete);
    // Activate, jump to zero, grow to 1.1x the size over the duration, settle over the
    // duration, then call onComplete. With onParent, each active direct child grows back to
    // its own scale (targetSize unused; the first child carries onComplete).
    static void Growth(engine::Object& target, glm::vec3 targetSize, float duration, bool onParent,
                       Callback onComplete);

private:
    static void ShrinkOne(engine::Object& object, float duration, Callback whenDone);
    static void GrowOne(engine::Object& object, glm::vec3 size, float duration,
                        Callback onComplete);
};

}  // namespace game
