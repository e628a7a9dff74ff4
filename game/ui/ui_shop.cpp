#include "game/ui/ui_shop.h"

#include <string>

#include "game/core/game_manager.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

engine::Routine UIShop::Init() {
    co_await engine::NextPhysicsStep();
    Wire(backHome, this, &UIShop::Home);
}

void UIShop::EnableUI() {
    GameManager* manager = GameManager::Instance();
    if (engine::Label* label = money.get(); label && manager)
        label->text = std::to_string(manager->Money());
}

void UIShop::Home() {
    PressVibration();
    PlayEffect(SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::MENU, kHomeSeconds);
}

}  // namespace game
