/*
 * Places the camera behind the ball each frame, then eases it towards a goal chosen by followBall
 * and isFinish. The three view methods mostly just set those two flags, and the next OnUpdate acts
 * on them. Only the field of view is changed directly, through the session's camera.
 */
#include "game/level/camera_movement.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "game/level/game_session.h"

namespace game {

glm::vec3 CameraMovement::Slerp(const glm::vec3& a, const glm::vec3& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    // A zero vector has no direction, and dividing by its length would give NaN.
    if (lengthA == 0.0f || lengthB == 0.0f) return a + (b - a) * t;
    const glm::vec3 from = a / lengthA;
    const glm::vec3 to = b / lengthB;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float cosine = std::clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-6f) return a + (b - a) * t;
    // The unit vector in the plane of a and b, perpendicular to a, towards b. Opposite vectors
    // span no plane: turn about any axis perpendicular to a.
    glm::vec3 across = to - from * cosine;
    if (glm::length(across) < 1e-6f) {
        // The axis must not be nearly parallel to from, or the cross product vanishes too.
        const glm::vec3 axis = std::fabs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        across = glm::cross(glm::cross(from, axis), from);
    }
    across = glm::normalize(across);
    const float turned = angle * t;
    const glm::vec3 direction = from * std::cos(turned) + across * std::sin(turned);
    // With a = (2,0,0), b = (0,4,0) and t = 0.5 the direction turns 45 degrees and the length is
    // 3.
    return direction * (lengthA + t * (lengthB - lengthA));
}

void CameraMovement::OnUpdate() {
    GameSession* manager = session.get();
    engine::Object* ball = manager ? manager->Player.get() : nullptr;
    if (!ball) return;
    const glm::vec3 p = ball->transform().position();
    // Overwrites any z set from outside: a ball of scale 1 puts the camera 5 behind.
    offset.z = ball->transform().localScale().x + 4.0f;
    const float h = std::max(p.y + offset.y, maxY);
    glm::vec3 c = transform().position();
    c.z = p.z - offset.z;
    transform().SetPosition(c);
    glm::vec3 goal;
    if (!followBall)
        goal = {p.x, kFinishViewHeight, c.z};
    else if (isFinish)
        goal = {0.0f, h, c.z};
    else
        goal = {p.x, h, c.z};
    transform().SetPosition(Slerp(c, goal, lerpSpeed));
}

void CameraMovement::ResetCamera() {
    GameSession* manager = session.get();
    engine::Camera* camera = manager ? manager->cam.get() : nullptr;
    // A widening still running would go on changing the field of view after the reset below.
    if (camera) engine::tween::Kill(*camera);
    followBall = true;
    isFinish = false;
    if (camera) camera->fieldOfView = manager->baseFov;
}

// isFinish can stay as it is, because followBall is tested first wherever the view is chosen.
void CameraMovement::FinishCamera() {
    followBall = false;
}

// Widens from the current field of view (60 becomes 71), so calls without ResetCamera between them
// can add up.
void CameraMovement::FollowCamera() {
    followBall = true;
    isFinish = true;
    GameSession* manager = session.get();
    if (engine::Camera* camera = manager ? manager->cam.get() : nullptr)
        engine::tween::FieldOfViewTo(*camera, camera->fieldOfView + kKickWidening,
                                     kWideningSeconds);
}

const char* CameraMovement::viewName() const {
    if (!followBall) return "finish";
    return isFinish ? "finish-run" : "run";
}

}  // namespace game
