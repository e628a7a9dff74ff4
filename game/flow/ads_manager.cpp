#include "game/flow/ads_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/refs.h"
#include "game/ui/ui_pause.h"

namespace game {

void AdsManager::OnCreate() {
    engine::Platform& platform = engine().platform();
    platform.analytics().Initialize();
    engine::SocialService& social = platform.social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    engine::Ref<AdsManager> self = this;
    social.Initialize(
        [self] {
            if (AdsManager* ads = self.get()) ads->InitCallback();
        },
        [self](bool shown) {
            if (AdsManager* ads = self.get()) ads->OnVisibilityChanged(shown);
        });
}

void AdsManager::InitCallback() {
    engine::SocialService& social = engine().platform().social();
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        engine::LogWarning("the social network's app service did not start");
    }
}

void AdsManager::OnVisibilityChanged(bool isGameShown) {
    // The game stands still while the player is away. A run under way waits behind the pause
    // dialog, so it goes on only after the dialog's countdown, not the moment the app is back.
    if (!isGameShown) {
        engine().clock().SetTimeScale(0.0f);
        UIPause::Open();
        return;
    }
    if (!UIPause::Shown(scene())) engine().clock().SetTimeScale(1.0f);
}

}  // namespace game
