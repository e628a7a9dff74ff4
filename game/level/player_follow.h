// The kicker: runs behind the ball, stops and kicks it at the finish, dances when the level is
// won, falls when the ball falls, and owns swapping the ball for a skin.
//
//   Standing --StartRun--> Running --StartHit--> Kicking --StopMove--> Celebrating
//   Standing / Running --Die--> Fallen (the body turns dynamic and drops)
#pragma once

#include "engine/animation/animator.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/refs.h"

namespace game {

class GameSession;
class LevelController;

class PlayerFollow : public engine::Component {
public:
    ENGINE_COMPONENT(PlayerFollow, engine::Component)
    static constexpr const char* kRun = "Run";
    static constexpr const char* kKick = "Super_Kick";
    static constexpr const char* kWin = "Win";
    static constexpr const char* kFall = "Fall";

    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Rigidbody> rb;
    engine::ObjectRef target;  // the ball; none after the kick or a fall

    // Gives the level's ball its forward speed (speed level + 4) and starts running.
    void StartRun();
    // Stops following and plays the kick.
    void StartHit();
    // Celebrates; the kick animation calls it at its end.
    void StopMove();
    // Stops following and falls under gravity.
    void Die();
    // Replaces the ball by an instance of skin `id` at the same place.
    void ChangeSkin(int id);

    // The animation state now playing (empty before any).
    std::string animationState() const;

protected:
    void OnCreate() override;
    void OnStart() override;
    // Keeps 1 unit behind the ball's centre, plus half of its growth, at height 0.
    void OnUpdate() override;

private:
    void Play(const char* state);
    // The game this kicker plays in, through its level; none outside a level.
    GameSession* Session() const;

    engine::Ref<LevelController> level_;  // the level the kicker runs in, found as it is made
};

}  // namespace game
