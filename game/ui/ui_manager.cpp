#include "game/ui/ui_manager.h"

#include "game/core/chronos.h"

namespace game {

void UIManager::UIState(UISTATE state, float duration) {
    engine::Ref<UIManager> self = this;
    Chronos::WaitOnRealtimeSecond(
        [self, state] {
            if (UIManager* manager = self.get()) manager->ApplyEntry(state);
        },
        duration);
}

void UIManager::ApplyEntry(UISTATE state) {
    // Play and the result screens always run at normal speed.
    if (state == UISTATE::INGAME || state == UISTATE::WIN || state == UISTATE::LOSE) {
        engine().clock().SetTimeScale(1.0f);
    }
    currState = state;
}

}  // namespace game
