// Advances every live, enabled animator once a frame, in the systems' late work (after the
// every-frame calls and the routines). Animators join when they are enabled and leave when they
// are disabled; those that join during the walk (an event made a new one) first advance in the
// next frame, and those that leave or go during it are skipped.
#pragma once

#include <vector>

#include "engine/core/system.h"
#include "engine/scene/ids.h"

namespace engine {

class Animator;
class EngineServices;

class AnimationSystem : public System {
public:
    explicit AnimationSystem(EngineServices& engine) : engine_(&engine) {}

    // The engine's animation system, added on first use.
    static AnimationSystem& Of(EngineServices& engine);

    void LateFrame() override;

    // From the animators' enable and disable calls.
    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    EngineServices* engine_;
    std::vector<ComponentId> animators_;  // in the order they joined; null ids left by a walk
    bool walking_ = false;
};

}  // namespace engine
