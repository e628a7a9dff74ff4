// The lose screen (screen "Lose", state LOSE): a fixed reward of 25 coins, continue to the menu
// or retry straight into the rebuilt level. PLACEHOLDER: the treasure progress and the flying
// coins are still to be built.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace game {

class UILose : public engine::Component {
public:
    static constexpr const char* kTypeName = "UILose";
    static constexpr int kLossReward = 25;

    engine::Ref<engine::Label> reward;
    engine::Ref<engine::Label> playerCoin;
    engine::Ref<engine::Button> cont;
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
