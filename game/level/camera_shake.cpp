/*
 * Runs a jolt off a single timer: Start sets elapsed_ to zero, OnUpdate advances it and writes the
 * matching offset to the camera on the same object, and reaching seconds ends it.
 */
#include "game/level/camera_shake.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/render/camera.h"

namespace game {

void CameraShake::Jolt(engine::Camera& camera) {
    engine::Object& holder = camera.object();
    CameraShake* shake = holder.GetComponent<CameraShake>();
    if (!shake) shake = &holder.AddComponent<CameraShake>();
    shake->Start();
}

void CameraShake::Start() {
    elapsed_ = 0.0f;
}

glm::vec3 CameraShake::OffsetAt(float elapsed, float strength, float seconds) {
    if (!(elapsed >= 0.0f) || elapsed >= seconds || seconds <= 0.0f) return glm::vec3(0.0f);
    const float left = 1.0f - elapsed / seconds;
    // At the defaults, halfway through (0.15 s) left is 0.5 and size is 0.12 * 0.25 = 0.03.
    const float size = strength * left * left;
    // Two wobbles out of step, so the picture jitters about instead of swinging on a line.
    const float turn = 6.2831853f * kFrequency * elapsed;
    return {size * std::sin(turn), size * 0.7f * std::sin(turn * 1.37f + 1.3f), 0.0f};
}

void CameraShake::OnUpdate() {
    if (!shaking()) return;
    elapsed_ += engine().clock().deltaTime();
    // The frame that reaches seconds still gets here and applies a zero offset, so the view ends
    // centred.
    Apply(OffsetAt(elapsed_, strength, seconds));
}

void CameraShake::OnDisable() {
    elapsed_ = seconds;
    Apply(glm::vec3(0.0f));
}

void CameraShake::Apply(const glm::vec3& offset) {
    if (engine::Camera* camera = object().GetComponent<engine::Camera>())
        camera->viewOffset = offset;
}

}  // namespace game
