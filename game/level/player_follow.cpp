#include "game/level/player_follow.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/resources/template.h"
#include "game/core/game_manager.h"

namespace game {

void PlayerFollow::OnUpdate() {
    engine::Object* ball = target.get();
    if (!ball) return;
    const glm::vec3 at = ball->transform().position();
    const float growth = ball->transform().localScale.x - 1.0f;
    transform().SetPosition({at.x, 0.0f, at.z - 1.0f + growth * -0.5f});
}

void PlayerFollow::ChangeSkin(int id) {
    engine::Object* ball = target.get();
    if (!ball) return;
    GameManager* manager = GameManager::Instance();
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

void PlayerFollow::StopMove() {
    if (auto* animator = object().GetComponent<engine::Animator>()) animator->Play("Win");
}

}  // namespace game
