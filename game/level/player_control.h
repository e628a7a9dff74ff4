// The ball the player steers: held at a constant forward speed, pushed sideways by finger drags,
// growing with every prop it picks up, lost when it falls off the track, and at the finish line
// stopped, kicked down the finish run by the kicker and watched until it comes to rest.
//
//   Idle --run start--> Running --finish trigger--> Wind-up --1.33 s--> Kicked --0.3 s-->
//   Rest-watch --speed <= 0.2--> Ended (won)
//   Running --below y = -2--> Ended (lost);  Kicked / Rest-watch --ninth wall--> Ended (won)
//   any --finish trigger again--> Wind-up
#pragma once

#include <optional>

#include "engine/physics/rigidbody.h"
#include "engine/scene/refs.h"

namespace game {

class GameSession;
class LevelController;
class PlayerFollow;

class PlayerControl : public engine::Component {
public:
    ENGINE_COMPONENT(PlayerControl, engine::Component)
    enum class State { Idle, Running, WindUp, Kicked, RestWatch, Ended };

    static constexpr float kSteeringFactor = -12000.0f;
    static constexpr float kFallHeight = -2.0f;
    static constexpr float kWindUpSeconds = 1.33f;
    static constexpr float kRestWatchDelay = 0.3f;
    static constexpr float kRestSpeed = 0.2f;
    static constexpr float kBrakeForce = -5000.0f;
    static constexpr float kMultiplierCap = 5.5f;

    engine::Ref<engine::Rigidbody> rb;
    float speed = 5.0f;     // forward speed while running, units per second
    float startPos = 0.0f;  // pointer x of the previous frame during a drag, pixels
    float deltaPos = 0.0f;  // previous x minus current x this frame (a drag right is negative)
    bool isFinish = false;
    float size = 0.0f;  // the ball's target uniform scale
    bool isDrag = false;
    bool checkFinish = false;  // rest detection armed
    int totalScale = 0;        // props stuck to the ball this level
    float screenX = 0.0f;      // screen width in pixels / 100
    engine::RoutineHandle FinishState;
    float fixY = 0.0f;  // height pinned during the finish run

    // The last kick applied to this ball, for tools and tests.
    std::optional<float> lastKickForce;

    // The ball's target scale for the current size upgrade; the scale itself is left alone.
    void UpdateSize();
    // (Re)starts the finish sequence: kick after the wind-up, then watch for rest.
    void StartFinish();
    engine::Routine FinishStateRoutine();

    // max((weight x 0.2 + 0.8) x (props x 5000), 25000).
    static float KickForce(int upgradeWeight, int props);
    State state() const;
    // The game this ball plays in, through its level; none outside a level.
    GameSession* session() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnCollisionEnter(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The level's kicker.
    PlayerFollow* Kicker() const;
    void HandlePointer();
    void CheckFall();
    void MoveForward();
    // Takes back the sideways speed of a push once the physics step it acted in is over.
    engine::Routine EndPushRoutine();
    void FinishRunFrame();
    void StickProp(engine::Collider& prop);
    void EnterFinish();
    void HitWall(engine::Collider& wall);
    void Win();

    bool kicked_ = false;  // the kick of the current finish sequence has been applied
    bool hasRun_ = false;  // play has been seen on for this ball

    engine::RoutineHandle pushEnd_;       // ends the current push after its physics step
    engine::Ref<LevelController> level_;  // the level the ball rolls in, found as it is made
};

}  // namespace game
