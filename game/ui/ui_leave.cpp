/*
 * Answers the leave dialog's two buttons; cancelling, and a quit that leaves the game running,
 * share one closing path back to the menu.
 */
#include "game/ui/ui_leave.h"

#include "engine/app/engine.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

void UILeave::OnStart() {
    anim = object().GetComponent<engine::Animator>();
    Wire(cancel, this, &UILeave::Cancel);
    Wire(confirm, this, &UILeave::Confirm);
}

void UILeave::OnEnable() {
    if (engine::Animator* animator = anim.get()) animator->SetEnabled(true);
}

void UILeave::Cancel() {
    PressFeedback(engine(), SFX::DECLINE);
    Close();
}

void UILeave::Close() {
    if (engine::Animator* animator = anim.get()) {
        // AnimationDone may have switched the animator off after the pop-in; "Close" needs it
        // running.
        animator->SetEnabled(true);
        animator->Play("Close");
    }
    // Blocks input at once; the menu's entry hides the dialog after the delay.
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::MENU, kCloseSeconds);
}

void UILeave::Confirm() {
    engine::Platform& platform = engine().platform();
    platform.Quit();
    if (platform.QuitEndsGame()) return;
    PressFeedback(engine(), SFX::ACCEPT);
    Close();
}

void UILeave::AnimationDone() {
    if (engine::Animator* animator = anim.get()) animator->SetEnabled(false);
}

}  // namespace game
