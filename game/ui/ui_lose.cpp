#include "game/ui/ui_lose.h"

#include "game/core/game_manager.h"
#include "game/ui/screen_feedback.h"

namespace game {

void UILose::OnStart() {
    Wire(cont, this, &UILose::Continue);
    Wire(retry, this, &UILose::Retry);
}

void UILose::EnableUI() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    PlayEffect(SFX::LOSE);
    manager->TempMoney = kLossReward;
    // Saved at once: a crash on this screen still pays the loss's coins at the next start.
    manager->SetPendingReward(kLossReward);
    ShowReward(manager->TempMoney);
    ShowPlayerCoins(manager->Money());
    const int treasure = manager->TreasureSkin();
    const bool treasureLeft = treasure < kNoTreasureLeft;
    ShowProgressGroup(treasureLeft);
    if (!treasureLeft) return;
    // The lose screen keeps a shorter list of its own, two treasure skins to a picture.
    ShowSkinIcon(treasure / 2);
    ShowProgressAt(manager->WinLevel());
}

void UILose::Continue() {
    CreditAndLeave(false);
}

void UILose::Retry() {
    CreditAndLeave(true);
}

}  // namespace game
