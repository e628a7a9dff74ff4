// The lose screen (screen "Lose", state LOSE): a lost level pays a fixed 25 coins, whatever was
// collected; the treasure progress stands still at this cycle's share. Continue credits the 25
// with the flying coins and goes to the menu on the same level; retry credits them the same way
// and goes straight back into the rebuilt level with the run started.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "game/level/game_session.h"
#include "game/ui/result_screen.h"

namespace game {

class UILose : public ResultScreen {
public:
    ENGINE_COMPONENT(UILose, ResultScreen)
    static constexpr const char* kTypeName = "UILose";
    static constexpr int kLossReward = GameSession::kLossReward;

    engine::Ref<engine::Button> retry;

    // Sets the loss's reward and fills the screen; called on every LOSE.
    void EnableUI();

protected:
    void OnStart() override;

private:
    void Continue();
    void Retry();
};

}  // namespace game
