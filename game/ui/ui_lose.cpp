#include "game/ui/ui_lose.h"

#include "game/level/game_session.h"
#include "game/ui/screen_feedback.h"

namespace game {

void UILose::OnStart() {
    Wire(cont, this, &UILose::Continue);
    Wire(retry, this, &UILose::Retry);
}

void UILose::EnableUI() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    PlayEffect(SFX::LOSE);
    manager->TempMoney = kLossReward;
    // What the press pays out, saved as pending (the finish flow did so at the report).
    if (manager->PendingReward() != kLossReward) manager->SetPendingReward(kLossReward);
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
