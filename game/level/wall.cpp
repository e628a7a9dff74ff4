#include "game/level/wall.h"

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "game/level/level_controller.h"
#include "game/level/particle_manager.h"

namespace game {

void Wall::OnCreate() {
    level_ = LevelController::Of(object());
}

void Wall::OnStart() {
    rb.clear();
    for (engine::Rigidbody* piece : object().GetComponentsInChildren<engine::Rigidbody>())
        rb.push_back(piece);
}

void Wall::OnTriggerEnter(engine::Collider& other) {
    if (other.object().CompareTag("Player")) Break(other.attachedRigidbody());
}

float Wall::mass() const {
    float total = 0.0f;
    for (const engine::Ref<engine::Rigidbody>& piece : rb) {
        if (const engine::Rigidbody* body = piece.get()) total += body->mass();
    }
    return total;
}

void Wall::Break(engine::Rigidbody* ball) {
    broken_ = true;
    // The ball carries the wall's bricks away with it: their momentum is taken from the ball's,
    // so a heavy wall slows a fast ball a lot and a slow one only a little.
    glm::vec3 carried(0.0f);
    if (ball && !ball->isKinematic()) {
        const float share = ball->mass() / (ball->mass() + mass());
        carried = ball->velocity() * share;
        ball->SetVelocity(carried);
        ball->SetAngularVelocity(ball->angularVelocity() * share);
    }
    const glm::vec3 centre = transform().position();
    for (const engine::Ref<engine::Rigidbody>& piece : rb) {
        engine::Rigidbody* body = piece.get();
        if (!body) continue;
        body->SetConstraints(engine::RigidbodyConstraints::None);
        // The bricks burst ahead and off to the sides, clear of the ball's path.
        const float side = body->transform().position().x - centre.x;
        const float outwards = side < 0.0f ? -1.0f : 1.0f;
        const float speed = glm::length(carried);
        body->SetVelocity(carried + glm::vec3(outwards * (kBurstSideways + speed), kBurstUpwards,
                                              kBurstForwards));
    }
    if (engine::Object* label = multiplier.get()) label->SetActive(false);
    LevelController* level = level_.get();
    engine::Object* levelRoot = level ? &level->object() : nullptr;
    if (ParticleManager* effects = ParticleManager::Instance()) {
        const glm::vec3 at = transform().position();
        effects->StartParticle("Confetti_Wall", at + glm::vec3(3.0f, 0.0f, 0.0f), 0.0f, levelRoot);
        effects->StartParticle("Confetti_Wall", at + glm::vec3(-3.0f, 0.0f, 0.0f), 0.0f, levelRoot);
    }
}

}  // namespace game
