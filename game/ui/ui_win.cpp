#include "game/ui/ui_win.h"

#include <string>

#include "engine/scene/object.h"
#include "game/core/chronos.h"
#include "game/core/game_manager.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

void CreditAndLeave(bool retry) {
    PressFeedback(SFX::ACCEPT);
    UIManager* screens = UIManager::Instance();
    if (screens) screens->RaycastTarget(true);
    if (GameManager* manager = GameManager::Instance())
        manager->SetMoney(manager->Money() + manager->TempMoney);
    Chronos::WaitOnRealtimeSecond(
        [retry] {
            if (UIManager* at = UIManager::Instance()) at->StartTransition(0.0f, retry);
        },
        1.0f);
}

void UIWin::OnStart() {
    Wire(cont, this, &UIWin::Continue);
}

void UIWin::EnableUI() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (engine::Label* label = playerCoin.get()) label->text = std::to_string(manager->Money());
    if (engine::Label* label = reward.get())
        label->text = "<sprite=0> " + std::to_string(manager->TempMoney);
    if (engine::Object* panel = getSkin.get()) panel->SetActive(false);
    if (manager->TreasureSkin() < 5) StartRoutine(OfferTreasure());
}

engine::Routine UIWin::OfferTreasure() {
    // The finish flow counts the win a second after it showed this screen.
    co_await engine::WaitSeconds(1.0);
    co_await engine::NextPhysicsStep();
    const GameManager* manager = GameManager::Instance();
    engine::Object* panel = getSkin.get();
    if (manager && panel && manager->WinLevel() % 5 == 0) panel->SetActive(true);
}

void UIWin::Continue() {
    CreditAndLeave(false);
}

}  // namespace game
