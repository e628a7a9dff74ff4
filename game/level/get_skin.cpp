/*
 * Turns the display object every frame and switches its models so that at most one of those listed
 * is active.
 */
#include "game/level/get_skin.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "game/level/game_session.h"

namespace game {

void GetSkin::OnUpdate() {
    transform().RotateAroundWorldAxis({0.0f, 1.0f, 0.0f},
                                      ROTATION_SPEED * engine().clock().deltaTime());
}

void GetSkin::Hide() {
    for (const engine::ObjectRef& model : skins) {
        if (engine::Object* shown = model.get()) shown->SetActive(false);
    }
}

void GetSkin::ChangeSkin() {
    // Hiding comes first, so a number without a model leaves nothing on show, not the previous
    // skin.
    Hide();
    const GameSession* manager = session.get();
    const int next = manager ? manager->TreasureSkin() : 0;
    // The range is checked before indexing, and an empty link is treated like a number out of
    // range.
    engine::Object* model =
        next >= 0 && next < static_cast<int>(skins.size()) ? skins[next].get() : nullptr;
    if (!model) {
        engine::LogWarning("no treasure skin model " + std::to_string(next) + " to show");
        return;
    }
    model->SetActive(true);
}

}  // namespace game
