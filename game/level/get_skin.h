// The treasure skin on show beside the win screen: one display model per treasure skin, turning
// slowly about the world's up axis in game time.
#pragma once

#include <vector>

#include "engine/scene/refs.h"

namespace game {

class GameSession;

class GetSkin : public engine::Component {
public:
    ENGINE_COMPONENT(GetSkin, engine::Component)
    static constexpr float ROTATION_SPEED = 50.0f;  // degrees per second

    std::vector<engine::ObjectRef> skins;  // by treasure skin number
    // The game whose next treasure skin is shown (the scene's GameManager hands itself in). None:
    // the first one.
    engine::Ref<GameSession> session;

    // Shows the model of the next treasure skin only.
    void ChangeSkin();
    // Shows none of the models.
    void Hide();

protected:
    void OnUpdate() override;
};

}  // namespace game
