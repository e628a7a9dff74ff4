// A per-frame engine service hooked into the frame (physics, tweens, rendering, audio).
#pragma once

namespace engine {

class System {
public:
    virtual ~System() = default;
    // One fixed physics step of dt seconds (scaled time).
    virtual void FixedStep(float /*dt*/) {}
    // After the routines have resumed (tweens advance here).
    virtual void LateFrame() {}
    // Once a frame, last.
    virtual void Draw() {}
};

}  // namespace engine
