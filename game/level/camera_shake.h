// A short jolt of the picture when the ball smashes a wall: the camera's view is knocked about
// by a small offset (across and up, in the picture's own axes) that decays to nothing. Only the
// view moves, never the camera's object, so the camera rig eases and follows exactly as it
// would without it, and what rides on the camera stays put. A new jolt while one is shaking
// starts afresh at full strength. It runs on game time: paused, the picture holds still.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {
class Camera;
}

namespace game {

class CameraShake : public engine::Component {
public:
    ENGINE_COMPONENT(CameraShake, engine::Component)
    static constexpr float kStrength = 0.12f;   // world units at the start of a jolt
    static constexpr float kSeconds = 0.3f;     // until it has died away
    static constexpr float kFrequency = 21.0f;  // wobbles a second

    float strength = kStrength;
    float seconds = kSeconds;

    // Jolts the camera's view; the shake lives on the camera's object (added on first use).
    static void Jolt(engine::Camera& camera);
    // Starts a jolt at full strength.
    void Start();
    bool shaking() const { return elapsed_ < seconds; }

    // The offset a jolt gives `elapsed` seconds after it began: a wobble across and up whose
    // size falls from `strength` to 0 at `seconds` (quadratically), 0 after.
    static glm::vec3 OffsetAt(float elapsed, float strength, float seconds);

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Apply(const glm::vec3& offset);
    float elapsed_ = kSeconds;  // at rest until the first jolt
};

}  // namespace game
