#include "game/ui/ui_menu.h"

#include <string>

#include "game/core/game_manager.h"
#include "game/level/player_follow.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

void UIMenu::OnStart() {
    Wire(settings, this, &UIMenu::Setting);
    Wire(play, this, &UIMenu::Play);
    Wire(shop, this, &UIMenu::Shop);
}

void UIMenu::EnableUI() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (engine::Label* label = money.get()) label->text = std::to_string(manager->Money());
    if (engine::Label* label = level.get()) label->text = "Lvl " + std::to_string(manager->Level());
}

void UIMenu::Play() {
    PressFeedback(SFX::ACCEPT);
    GameManager* manager = GameManager::Instance();
    if (manager && !manager->Tutorial()) {
        manager->IsGameplay = true;
        LevelController* root = manager->LevelController.get();
        if (PlayerFollow* kicker = root ? root->playerFollow.get() : nullptr) kicker->StartRun();
    }
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::INGAME, 0.0f);
}

void UIMenu::Shop() {
    PressFeedback(SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::SHOP, 0.0f);
}

void UIMenu::Setting() {
    PressFeedback(SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::SETTINGS, 0.0f);
}

}  // namespace game
