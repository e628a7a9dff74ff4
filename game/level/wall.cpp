#include "game/level/wall.h"

#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/level/particle_manager.h"

namespace game {

void Wall::OnStart() {
    rb.clear();
    for (engine::Rigidbody* piece : object().GetComponentsInChildren<engine::Rigidbody>())
        rb.push_back(piece);
}

void Wall::OnTriggerEnter(engine::Collider& other) {
    if (other.object().CompareTag("Player")) Break();
}

void Wall::Break() {
    broken_ = true;
    for (const engine::Ref<engine::Rigidbody>& piece : rb) {
        if (engine::Rigidbody* body = piece.get())
            body->SetConstraints(engine::RigidbodyConstraints::None);
    }
    if (engine::Object* label = multiplier.get()) label->SetActive(false);
    GameManager* manager = GameManager::Instance();
    LevelController* level = manager ? manager->LevelController.get() : nullptr;
    engine::Object* levelRoot = level ? &level->object() : nullptr;
    if (ParticleManager* effects = ParticleManager::Instance()) {
        const glm::vec3 at = transform().position();
        effects->StartParticle("Confetti_Wall", at + glm::vec3(3.0f, 0.0f, 0.0f), 0.0f, levelRoot);
        effects->StartParticle("Confetti_Wall", at + glm::vec3(-3.0f, 0.0f, 0.0f), 0.0f, levelRoot);
    }
}

}  // namespace game
