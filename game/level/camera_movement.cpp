#include "game/level/camera_movement.h"

#include "engine/render/camera.h"
#include "game/core/game_manager.h"

namespace game {

void CameraMovement::ResetCamera() {
    followBall = true;
    isFinish = false;
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (engine::Camera* camera = manager->cam.get()) camera->fieldOfView = manager->baseFov;
}

}  // namespace game
