/*
 * Places the kicker behind the ball every frame and plays the animation for each phase of the run.
 * Following depends on target alone: StartHit and Die clear it, which leaves the kicker where it
 * stands, and ChangeSkin points it at the new ball.
 */
#include "game/level/player_follow.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/resources/template.h"
#include "game/level/game_session.h"
#include "game/level/player_control.h"

namespace game {

void PlayerFollow::OnCreate() {
    level_ = LevelController::Of(object());
}

GameSession* PlayerFollow::Session() const {
    const LevelController* level = level_.get();
    return level ? level->session.get() : nullptr;
}

void PlayerFollow::OnStart() {
    rb = object().GetComponent<engine::Rigidbody>();
    anim = object().GetComponent<engine::Animator>();
}

void PlayerFollow::OnUpdate() {
    engine::Object* ball = target.get();
    if (!ball) return;
    const glm::vec3 at = ball->transform().position();
    const float growth = ball->transform().localScale().x - 1.0f;
    // A ball at scale 1.4 has grown by 0.4, so the kicker stays 1.2 behind its centre and does not
    // sink into it.
    transform().SetPosition({at.x, 0.0f, at.z - 1.0f + growth * -0.5f});
}

void PlayerFollow::Play(const char* state) {
    if (engine::Animator* animator = anim.get()) animator->Play(state);
}

std::string PlayerFollow::animationState() const {
    const engine::Animator* animator = anim.get();
    return animator ? animator->stateName() : std::string();
}

void PlayerFollow::StartRun() {
    GameSession* manager = Session();
    LevelController* level = manager ? level_.get() : nullptr;
    // Speed level 1 gives 5 units per second. Without a ball the run animation still plays.
    if (PlayerControl* ball = level ? level->playerControl.get() : nullptr)
        ball->speed = static_cast<float>(manager->UpgradeSpeed() + 4);
    Play(kRun);
}

void PlayerFollow::StartHit() {
    target = nullptr;
    Play(kKick);
}

void PlayerFollow::StopMove() {
    Play(kWin);
}

void PlayerFollow::Die() {
    target = nullptr;
    if (engine::Rigidbody* body = rb.get()) body->SetKinematic(false);
    Play(kFall);
}

void PlayerFollow::ChangeSkin(int id) {
    engine::Object* ball = target.get();
    // After a kick or a fall there is no target, so a skin change does nothing.
    if (!ball) return;
    GameSession* manager = Session();
    // Everything is checked before the old ball is destroyed, so a bad id leaves the level with a
    // ball.
    if (!manager || id < 0 || id >= static_cast<int>(manager->skins.size()) ||
        !manager->skins[id]) {
        engine::LogError("skin " + std::to_string(id) + " has no ball template; the ball is kept");
        return;
    }
    const glm::vec3 at = ball->transform().position();
    scene().Destroy(*ball);
    engine::Object* fresh =
        manager->skins[id]->InstantiateAt(scene(), object().parent(), at, glm::quat(1, 0, 0, 0));
    target = fresh;
    manager->Player = fresh;
}

}  // namespace game
