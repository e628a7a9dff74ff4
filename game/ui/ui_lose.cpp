#include "game/ui/ui_lose.h"

#include <string>

#include "game/core/game_manager.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_win.h"

namespace game {

void UILose::OnStart() {
    Wire(cont, this, &UILose::Continue);
    Wire(retry, this, &UILose::Retry);
}

void UILose::EnableUI() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    manager->TempMoney = kLossReward;
    if (engine::Label* label = reward.get())
        label->text = "<sprite=0> " + std::to_string(manager->TempMoney);
    if (engine::Label* label = playerCoin.get()) label->text = std::to_string(manager->Money());
}

void UILose::Continue() {
    CreditAndLeave(false);
}

void UILose::Retry() {
    CreditAndLeave(true);
}

}  // namespace game
