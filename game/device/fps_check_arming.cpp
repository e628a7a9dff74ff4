#include "game/device/fps_check_arming.h"

#include "engine/app/engine.h"
#include "game/device/screen_optimizer.h"
#include "game/level/game_session.h"

namespace game {

FpsCheckArming& FpsCheckArming::Add(engine::Engine& engine) {
    GameSession* game = engine.scene().FindObjectOfType<GameSession>();
    FpsCheckArming& arming =
        engine.scene().CreateObject("FpsCheckArming").AddComponent<FpsCheckArming>();
    arming.session = game;
    return arming;
}

void FpsCheckArming::OnUpdate() {
    if (armed_) return;
    GameSession* manager = session.get();
    // Whoever starts the run (the menu, the tutorial, a retry), it is play from here on.
    if (!manager || !manager->IsGameplay) return;
    armed_ = true;
    engine::Object* holder = manager->optimizer.get();
    if (ScreenOptimizer* optimizer = holder ? holder->GetComponent<ScreenOptimizer>() : nullptr)
        optimizer->CheckFPS();
    SetEnabled(false);
}

}  // namespace game
