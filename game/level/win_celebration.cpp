/*
 * Swings the camera round the ball and closes in while confetti goes off on its own timetable.
 * Begin adds the component to the level root and hands it the camera, which it then poses each
 * update from the elapsed time and the saved starting pose. The camera rig is switched off for as
 * long as the camera is held. Disabling the component puts the pose back and then drops the
 * references, which ends the hold.
 */
#include "game/level/win_celebration.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/tween/ease.h"
#include "game/level/camera_movement.h"
#include "game/level/game_session.h"
#include "game/level/particle_manager.h"
#include "game/level/player_control.h"

namespace game {

namespace {

// Where the bursts go off, about the ball and beyond it (the camera looks along +z), far enough
// from the closing camera that the flakes stay small, and when.
struct Burst {
    float at;
    glm::vec3 offset;
};
// Times count from the start of the celebration and must not decrease, since the routine waits for
// the difference between neighbours. The number of entries is tied to kBursts.
constexpr Burst kBurstPlan[WinCelebration::kBursts] = {
    {0.3f, {-2.4f, 0.5f, 1.0f}},
    {0.7f, {2.4f, 0.5f, 1.0f}},
    {1.2f, {0.0f, 0.5f, 4.0f}},
};

// Eased share of the move, from 0 to 1. The clamp holds it at 1 after kMoveSeconds, so the camera
// rests in its last pose; at 1.25 s it is 0.5, a turn of 7 degrees.
float Progress(float elapsed) {
    return engine::Eased(engine::Ease::InOutQuad,
                         std::clamp(elapsed / WinCelebration::kMoveSeconds, 0.0f, 1.0f));
}

glm::quat Orbit(float elapsed) {
    return glm::angleAxis(glm::radians(WinCelebration::kOrbitDegrees * Progress(elapsed)),
                          glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void WinCelebration::Begin(GameSession& manager) {
    LevelController* level = manager.LevelController.get();
    PlayerControl* ball = level ? level->playerControl.get() : nullptr;
    engine::Camera* camera = manager.cam.get();
    if (!level || !ball || !camera) return;
    engine::Object& root = level->object();
    // A second call for the same level would save the already moved camera as its starting pose,
    // so it stops here.
    if (root.GetComponent<WinCelebration>()) return;
    root.AddComponent<WinCelebration>().Start(camera->object(), manager.camMove.get(),
                                              ball->transform().position());
}

glm::vec3 WinCelebration::EyeAt(float elapsed, const glm::vec3& start, const glm::vec3& focus) {
    // A camera that starts 8 units from the ball ends 8 * 0.75 = 6 units away.
    const float closer = 1.0f - kPushIn * Progress(elapsed);
    return focus + Orbit(elapsed) * ((start - focus) * closer);
}

// The same turn that carries the eye round the focus, so the ball keeps its direction in the
// camera's view.
glm::quat WinCelebration::TurnAt(float elapsed, const glm::quat& start) {
    return Orbit(elapsed) * start;
}

void WinCelebration::Start(engine::Object& camera, CameraMovement* rig, const glm::vec3& focus) {
    camera_ = camera;
    rig_ = rig;
    focus_ = focus;
    startEye_ = camera.transform().position();
    startTurn_ = camera.transform().rotation();
    // The rig would pull the camera back to the ball every frame.
    rigWasEnabled_ = rig && rig->enabled();
    if (rig) rig->SetEnabled(false);
    StartRoutine(Confetti());
}

engine::Routine WinCelebration::Confetti() {
    float waited = 0.0f;
    for (const Burst& burst : kBurstPlan) {
        // Waits for what is left since the previous burst: 0.3, then 0.4, then 0.5 seconds.
        co_await engine::WaitSeconds(burst.at - waited);
        waited = burst.at;
        if (ParticleManager* effects = ParticleManager::Instance())
            effects->StartParticle("Confetti", focus_ + burst.offset, 0.0f, &object());
    }
}

void WinCelebration::OnUpdate() {
    engine::Object* camera = camera_.get();
    if (!camera) return;
    elapsed_ += engine().clock().deltaTime();
    camera->transform().SetPosition(EyeAt(elapsed_, startEye_, focus_));
    camera->transform().SetRotation(TurnAt(elapsed_, startTurn_));
}

void WinCelebration::OnDisable() {
    GiveBack();
}

// Clearing the references at the end makes a repeated call do nothing. The rig is switched on
// again only if it was on before.
void WinCelebration::GiveBack() {
    engine::Object* camera = camera_.get();
    if (!camera) return;
    camera->transform().SetPosition(startEye_);
    camera->transform().SetRotation(startTurn_);
    if (CameraMovement* rig = rig_.get(); rig && rigWasEnabled_) rig->SetEnabled(true);
    camera_ = {};
    rig_ = {};
}

}  // namespace game
