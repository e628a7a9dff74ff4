/*
 * Runs the ball through a level: pointer travel becomes sideways pushes at a fixed forward speed,
 * and from the finish trigger on a routine times the kick while each frame watches for rest.
 * OnUpdate picks between the two by isFinish, which the trigger handler sets through EnterFinish.
 * No state is stored as such: state() works it out from the session's IsGameplay and the flags
 * isFinish, kicked_, checkFinish and hasRun_, so these must change together. A run ends through
 * the session's FinishGame, called from a fall, from rest or from the multiplier cap.
 */
#include "game/level/player_control.h"

#include <glm/geometric.hpp>

#include "engine/app/engine.h"
#include "engine/physics/collider.h"
#include "engine/tween/tweens.h"
#include "game/level/audio_manager.h"
#include "game/level/camera_movement.h"
#include "game/level/camera_shake.h"
#include "game/level/game_session.h"
#include "game/level/kick_slow_motion.h"
#include "game/level/particle_manager.h"
#include "game/level/player_follow.h"
#include "game/level/score_popup.h"

namespace game {

namespace {

using engine::RigidbodyConstraints;
// Sideways movement is locked except during a drag, so the ball cannot drift when no finger steers
// it, nor leave its line on the finish run.
constexpr RigidbodyConstraints kSidewaysLocked = RigidbodyConstraints::FreezePositionX;
constexpr RigidbodyConstraints kFree = RigidbodyConstraints::None;
constexpr RigidbodyConstraints kAllLocked = RigidbodyConstraints::FreezeAll;

void PlaySound(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

// Accepts a null game, so callers can pass session() straight in.
CameraMovement* CameraRig(const GameSession* game) {
    return game ? game->camMove.get() : nullptr;
}

}  // namespace

GameSession* PlayerControl::session() const {
    const LevelController* level = level_.get();
    return level ? level->session.get() : nullptr;
}

PlayerFollow* PlayerControl::Kicker() const {
    const LevelController* level = level_.get();
    return level ? level->playerFollow.get() : nullptr;
}

void PlayerControl::OnCreate() {
    level_ = LevelController::Of(object());
}

// The floor decides for small hauls: at weight level 1 the factor is 1, so 3 props give 15000,
// raised to 25000, while 10 props give 50000. At level 6 the factor is 2 and 3 props already give
// 30000.
float PlayerControl::KickForce(int upgradeWeight, int props) {
    const float perProp = static_cast<float>(props * 5000);
    return std::max((static_cast<float>(upgradeWeight) * 0.2f + 0.8f) * perProp, 25000.0f);
}

void PlayerControl::OnStart() {
    rb = object().GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = rb.get()) body->SetConstraints(kSidewaysLocked);
    screenX = static_cast<float>(engine().platform().ScreenWidth()) / 100.0f;
    const GameSession* manager = session();
    // Size level 1 gives scale 1.0 and each further level adds 0.05, so level 3 gives 1.10.
    // Without a session the ball counts as level 1.
    const float s = static_cast<float>(manager ? manager->UpgradeSize() : 1) * 0.05f + 0.95f;
    transform().SetLocalScale(glm::vec3(s));
    size = s;
}

// Assigns the target rather than adding to it, so growth gained from props is dropped from size.
// The next prop's tween starts from the new value.
void PlayerControl::UpdateSize() {
    const GameSession* manager = session();
    size = 0.95f + 0.05f * static_cast<float>(manager ? manager->UpgradeSize() : 1);
}

void PlayerControl::OnUpdate() {
    const GameSession* manager = session();
    if (!manager || !manager->IsGameplay) return;
    // Stays set once play has been seen, which lets state() tell a finished run from one that has
    // not begun.
    hasRun_ = true;
    if (isFinish) {
        FinishRunFrame();
        return;
    }
    // The order matters: MoveForward uses the deltaPos measured just before it, and a fall found
    // by CheckFall has already set speed to 0 when MoveForward writes it to the body.
    HandlePointer();
    CheckFall();
    MoveForward();
}

void PlayerControl::HandlePointer() {
    const engine::PointerFrame& pointer = engine().input().Pointer();
    engine::Rigidbody* body = rb.get();
    if (pointer.wentDown) {
        // Each drag measures from its own press, so the distance between two touches never becomes
        // a push.
        startPos = pointer.x;
        isDrag = true;
        if (body) body->SetConstraints(kFree);
    } else if (pointer.held) {
        // A finger already down when play begins has no press seen here, and steers nothing until
        // it is lifted and put down again.
        if (isDrag) {
            // A finger held still gives 0, so the ball moves sideways only while the finger
            // travels.
            deltaPos = startPos - pointer.x;
            startPos = pointer.x;
        }
    } else if (pointer.wentUp) {
        deltaPos = 0.0f;
        isDrag = false;
        if (body) body->SetConstraints(kSidewaysLocked);
    }
}

void PlayerControl::CheckFall() {
    if (transform().position().y >= kFallHeight) return;
    speed = 0.0f;
    if (engine::Rigidbody* body = rb.get()) {
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetVelocity(glm::vec3(0.0f));
    }
    if (PlayerFollow* kicker = Kicker()) kicker->Die();
    if (GameSession* manager = session()) manager->FinishGame(false);
}

void PlayerControl::MoveForward() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // The screen may have changed size since set-up (a page lowers its drawing buffer when the
    // frame rate is poor): the push stays the same share of the screen's width.
    screenX = static_cast<float>(engine().platform().ScreenWidth()) / 100.0f;
    const glm::vec3 v = body->velocity();
    // Sideways speed is cleared and forward speed restored each frame, whatever contacts did to
    // them; the vertical speed is kept so that gravity still acts.
    body->SetVelocity({0.0f, v.y, speed});
    // On a screen 1000 pixels wide screenX is 10, so a drag of 10 pixels to the right (deltaPos
    // -10) pushes with +12000; at 2000 pixels the same push takes 20 pixels.
    const float push = deltaPos * kSteeringFactor / screenX;
    if (push == 0.0f) return;
    body->AddForce({push, 0.0f, 0.0f});
    // The push acts over the next physics step. The sideways speed it gives must end with that
    // step: a slow frame holds two or more steps before the next frame clears it, and would
    // carry the ball that many times as far for the same finger travel.
    if (!engine().routines().IsRunning(pushEnd_)) pushEnd_ = StartRoutine(EndPushRoutine());
}

engine::Routine PlayerControl::EndPushRoutine() {
    co_await engine::NextPhysicsStep();
    engine::Rigidbody* body = rb.get();
    // At the finish the ball has been stopped and is no longer steered.
    if (!body || isFinish) co_return;
    // Read after the step, so the falling and forward speeds kept are the ones the step produced.
    const glm::vec3 v = body->velocity();
    body->SetVelocity({0.0f, v.y, v.z});
}

void PlayerControl::FinishRunFrame() {
    const glm::vec3 at = transform().position();
    // Only the height is pinned; x and z stay with the physics, so the ball rolls level at the
    // height it had on entering the finish.
    transform().SetPosition({at.x, fixY, at.z});
    engine::Rigidbody* body = rb.get();
    // During the wind-up the ball stands still, and would count as come to rest if checkFinish did
    // not hold this back until after the kick.
    if (!checkFinish || !body || glm::length(body->velocity()) > kRestSpeed) return;
    LevelController* level = level_.get();
    engine::Object* levelRoot = level ? &level->object() : nullptr;
    if (ParticleManager* effects = ParticleManager::Instance()) {
        const glm::vec3 ball = transform().position();
        effects->StartParticle("Confetti", ball + glm::vec3(2.0f, 2.0f, 0.0f), 0.0f, levelRoot);
        effects->StartParticle("Confetti", ball + glm::vec3(-2.0f, 2.0f, 0.0f), 0.0f, levelRoot);
    }
    speed = 0.0f;
    body->SetConstraints(kAllLocked);
    Win();
}

void PlayerControl::Win() {
    if (GameSession* manager = session()) manager->FinishGame(true);
    PlaySound(SFX::FINISH);
    PlaySound(SFX::FINISH_HOLE);
}

// Props are picked up whether their collider is solid or a trigger; OnTriggerEnter handles the
// second kind.
void PlayerControl::OnCollisionEnter(engine::Collider& other) {
    if (other.object().CompareTag("Props")) StickProp(other);
}

void PlayerControl::OnTriggerEnter(engine::Collider& other) {
    const engine::Object& hit = other.object();
    if (hit.CompareTag("Props")) StickProp(other);
    if (hit.CompareTag("Finish")) {
        EnterFinish();
        return;
    }
    if (hit.CompareTag("Wall")) HitWall(other);
}

void PlayerControl::StickProp(engine::Collider& prop) {
    GameSession* manager = session();
    if (manager) manager->TempMoney += 5;
    engine().platform().Vibrate(10);
    PlaySound(SFX::STICK);
    engine::Object& stuck = prop.object();
    if (ParticleManager* effects = ParticleManager::Instance())
        effects->StartParticle("Object_Stick", stuck.transform().position(), 1.5f);
    ScorePopup::Coins(5, stuck.transform().position(), &object());
    // With its collider off, a prop riding on the ball cannot be picked up a second time or bump
    // into things.
    prop.SetEnabled(false);
    stuck.SetParent(&object(), true);
    // The tween aims at the accumulated target, not at the current scale, so props caught within
    // one 0.1 s tween all count: three of them take 1.00 to 1.06.
    size += 0.02f;
    // Feeds KickForce: every prop collected makes the finish kick stronger.
    totalScale += 1;
    engine::tween::ScaleTo(object(), size, 0.1f);
}

void PlayerControl::EnterFinish() {
    if (engine::Rigidbody* body = rb.get()) {
        // A drag may have left the ball free, and pointer input is no longer read once isFinish is
        // set, so the lock has to be restored here.
        body->SetConstraints(kSidewaysLocked);
        body->SetAngularVelocity(glm::vec3(0.0f));
        body->SetVelocity(glm::vec3(0.0f));
    }
    speed = 0.0f;
    isFinish = true;
    fixY = transform().position().y;
    StartFinish();
}

void PlayerControl::HitWall(engine::Collider& wall) {
    if (ParticleManager* effects = ParticleManager::Instance())
        effects->StartParticle("Wall_Hit", wall.transform().position(), 1.5f);
    PlaySound(SFX::CRASH);
    engine().platform().Vibrate(25);
    GameSession* manager = session();
    if (manager) {
        manager->Multiplier += 0.5f;
        ScorePopup::Multiplier(manager->Multiplier, wall.transform().position(), &object());
        if (engine::Camera* camera = manager->cam.get()) CameraShake::Jolt(*camera);
        // The multiplier moves in halves, which floats hold exactly, so nine walls from 1 land on
        // 5.5 and the comparison needs no tolerance. This win does not wait for the ball to rest.
        if (manager->Multiplier >= kMultiplierCap) {
            manager->FinishGame(true);
            PlaySound(SFX::FINISH);
            PlaySound(SFX::FINISH_HOLE);
            // The ball stops being the session's ball, which also makes RollingSound treat it as
            // out of play.
            manager->Player = nullptr;
        }
    }
    // Comes after the effect and the popup, which read the wall's position.
    scene().Destroy(wall);
    // Pushes against the kick direction: each wall takes back a fifth of the weakest kick, 25000.
    if (engine::Rigidbody* body = rb.get()) body->AddForce({0.0f, 0.0f, kBrakeForce});
}

void PlayerControl::StartFinish() {
    // A repeated finish trigger would otherwise leave two sequences running and kick the ball
    // twice.
    StopRoutine(FinishState);
    // A new sequence starts from the wind-up, where rest detection is not armed yet.
    checkFinish = false;
    kicked_ = false;
    FinishState = StartRoutine(FinishStateRoutine());
}

// The session, kicker and camera are looked up again after the wait instead of being held across
// it.
engine::Routine PlayerControl::FinishStateRoutine() {
    if (PlayerFollow* kicker = Kicker()) kicker->StartHit();
    if (CameraMovement* rig = CameraRig(session())) rig->FinishCamera();
    co_await engine::WaitSeconds(kWindUpSeconds);

    if (CameraMovement* rig = CameraRig(session())) rig->FollowCamera();
    PlaySound(SFX::KICK);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayWhoosh();
    engine().platform().Vibrate(50);
    const GameSession* manager = session();
    const float force = KickForce(manager ? manager->UpgradeWeight() : 1, totalScale);
    if (engine::Rigidbody* body = rb.get()) body->AddForce({0.0f, 0.0f, force});
    lastKickForce = force;
    // Moves state() from WindUp to Kicked.
    kicked_ = true;
    KickSlowMotion::Begin(object());
    // The ball has not picked up speed in the frame the force is applied; arming rest detection at
    // once would win the run on the spot.
    co_await engine::WaitSeconds(kRestWatchDelay);

    checkFinish = true;
}

PlayerControl::State PlayerControl::state() const {
    const GameSession* manager = session();
    // Tested before the finish flags, which keep their values after the run and would otherwise
    // still report a finish phase.
    if (!manager || !manager->IsGameplay) return hasRun_ ? State::Ended : State::Idle;
    if (!isFinish) return State::Running;
    if (!kicked_) return State::WindUp;
    return checkFinish ? State::RestWatch : State::Kicked;
}

}  // namespace game
