#include "game/ui/ui_settings.h"

#include "engine/scene/object.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

void UISettings::Init() {
    if (!anim) anim = object().GetComponent<engine::Animator>();
    Wire(accept, this, &UISettings::Accept);
}

void UISettings::Accept() {
    PressVibration();
    PlayEffect(SFX::ACCEPT);
    if (engine::Animator* animator = anim.get(); animator && animator->HasState("Close"))
        animator->Play("Close");
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::MENU, kCloseSeconds);
}

void UISettings::DisableUI() {
    object().SetActive(false);
}

}  // namespace game
