#include "game/ui/ui_skin.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "game/core/saturating.h"
#include "game/level/game_session.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_shop.h"

namespace game {

void UISkin::OnStart() {
    Wire(cont, this, &UISkin::Continue);
}

void UISkin::OnEnable() {
    const GameSession* manager = GameSession::Instance();
    const int treasure = manager ? manager->TreasureSkin() : -1;
    for (int t = 0; t < static_cast<int>(onOffer.size()); ++t) {
        if (engine::Object* offer = onOffer[t].get()) offer->SetActive(t == treasure);
    }
}

void UISkin::Continue() {
    PressFeedback(engine(), SFX::ACCEPT);
    GameSession* manager = GameSession::Instance();
    UIManager* screens = UIManager::Instance();
    if (!manager || !screens) return;
    // Nothing is credited twice: no press reaches the panel again before the next level.
    screens->RaycastTarget(true);
    // The reward, the skin and the new cycle are one save: a crash keeps all or none of them.
    GameSession::SaveBatch batch(*manager);
    manager->SettleWin();
    manager->EndPayout(SaturatingAdd(manager->Money(), manager->TempMoney));
    const int treasure = manager->TreasureSkin();
    if (treasure >= 0 && treasure < kTreasureSkins) {
        if (UIShop* shop = screens->uiShop.get()) shop->UnlockTreasureSkin();
        manager->SetTreasureSkin(treasure + 1);
        CheckSkin();
    } else {
        engine::LogWarning("the treasure panel was shown with no treasure left (index " +
                           std::to_string(treasure) + ")");
    }
    manager->SetWinLevel(0);
    screens->StartTransition(0.0f, false);
}

void UISkin::CheckSkin() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    int treasure = manager->TreasureSkin();
    if (treasure < 1 || treasure > kTreasureSkins) return;
    if (treasure == kTreasureSkins) {
        treasure = 0;
        manager->SetTreasureSkin(treasure);
    }
    // Skins 1 to 5 in cyclic order from skin treasure + 1; the first one not owned is next.
    for (int looked = 1; looked <= kTreasureSkins; ++looked) {
        const int next = treasure + 1;
        if (!manager->skinBought[next]) return;
        treasure = looked == kTreasureSkins ? kAllOwned : next % kTreasureSkins;
        manager->SetTreasureSkin(treasure);
    }
}

}  // namespace game
