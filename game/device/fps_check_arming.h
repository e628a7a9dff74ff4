// Arms the frame-rate check (ScreenOptimizer.CheckFPS on the game flow controller's optimizer)
// when the session's first run starts, so the check measures frames of play and not the
// start-up's loading. The game in a window and in a page add it; headless runs, on a clock of
// their own, do not.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/refs.h"

namespace engine {
class Engine;
}

namespace game {

class GameSession;

class FpsCheckArming : public engine::Component {
public:
    ENGINE_COMPONENT(FpsCheckArming, engine::Component)
    // Puts it on an object of its own at the scene root, watching the game placed in the scene
    // by then; added before the game's scene, it has none and never arms.
    static FpsCheckArming& Add(engine::Engine& engine);

    engine::Ref<GameSession> session;  // the game whose first run arms the check

    bool armed() const { return armed_; }

protected:
    void OnUpdate() override;

private:
    bool armed_ = false;
};

}  // namespace game
