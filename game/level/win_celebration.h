// The beat of celebration between a won level's end and its win screen: the camera swings
// slowly round the ball and closes in on it while confetti bursts go off about it. It holds the
// camera for the beat (the camera rig stands aside meanwhile) and keeps its last pose behind the
// win screen; it lives on the level root, so the next level build ends it, and then the camera
// and its rig are given back exactly as they were when the level was won.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/refs.h"

namespace game {

class GameSession;
class CameraMovement;

class WinCelebration : public engine::Component {
public:
    ENGINE_COMPONENT(WinCelebration, engine::Component)
    static constexpr float kMoveSeconds = 2.5f;    // the finish flow's wait for the win screen
    static constexpr float kOrbitDegrees = 14.0f;  // round the ball, about the vertical
    static constexpr float kPushIn = 0.25f;        // share of the way to the ball closed in
    static constexpr int kBursts = 3;              // confetti bursts about the ball

    // Starts the celebration of the level just won (once a level), about its ball.
    static void Begin(GameSession& manager);

    bool holdingCamera() const { return camera_.get() != nullptr; }
    const glm::vec3& focus() const { return focus_; }
    float elapsed() const { return elapsed_; }
    // The camera's pose when the level was won, given back at the end.
    const glm::vec3& startEye() const { return startEye_; }
    const glm::quat& startTurn() const { return startTurn_; }

    // Where the camera stands and how it is turned `elapsed` seconds in, from where it stood
    // and how it was turned, about `focus`.
    static glm::vec3 EyeAt(float elapsed, const glm::vec3& start, const glm::vec3& focus);
    static glm::quat TurnAt(float elapsed, const glm::quat& start);

protected:
    void OnUpdate() override;
    void OnDisable() override;

private:
    void Start(engine::Object& camera, CameraMovement* rig, const glm::vec3& focus);
    engine::Routine Confetti();
    void GiveBack();

    engine::ObjectRef camera_;
    engine::Ref<CameraMovement> rig_;
    bool rigWasEnabled_ = false;
    glm::vec3 focus_{0.0f};
    glm::vec3 startEye_{0.0f};
    glm::quat startTurn_{1.0f, 0.0f, 0.0f, 0.0f};
    float elapsed_ = 0.0f;
};

}  // namespace game
