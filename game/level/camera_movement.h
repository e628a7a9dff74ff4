// The camera rig: keeps the camera a fixed distance behind the ball (the distance grows with
// the ball) and eases its sideways position and height towards a goal set by the view:
//
//   view        followBall  isFinish  goal
//   run         true        false     ball x, height max(ball y + offset.y, maxY)
//   finish      false       any       ball x, height 3.47 (low, while the kicker winds up)
//   finish-run  true        true      x = 0, the same height as run; field of view + 11
//
// The easing is per frame, not per second, and moves along a spherical path about the origin.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/component.h"
#include "engine/scene/refs.h"

namespace game {

class GameSession;

class CameraMovement : public engine::Component {
public:
    ENGINE_COMPONENT(CameraMovement, engine::Component)
    static constexpr float kFinishViewHeight = 3.47f;
    static constexpr float kKickWidening = 11.0f;
    static constexpr float kWideningSeconds = 0.3f;

    float lerpSpeed = 0.075f;  // fraction of the way to the goal each frame
    glm::vec3 offset{0.0f};    // y: height above the ball; z: distance behind it (per frame)
    float maxY = 4.8f;         // lowest height while following
    bool followBall = true;
    bool isFinish = false;
    // The game whose ball and camera the rig moves (the scene's GameManager hands itself in). None,
    // or none placed yet: the rig stays where it is and leaves the camera's field of view alone.
    engine::Ref<GameSession> session;

    // Back to the run view with the level's starting field of view.
    void ResetCamera();
    // The low finish view.
    void FinishCamera();
    // The centred finish-run view, widening the field of view.
    void FollowCamera();

    // "run", "finish" or "finish-run".
    const char* viewName() const;

    // Rotates a's direction towards b's by the fraction t of the angle between them and blends
    // the lengths linearly; a plain blend when either is zero or both point the same way.
    static glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);

protected:
    void OnUpdate() override;
};

}  // namespace game
