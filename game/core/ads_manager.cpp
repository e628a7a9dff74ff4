/*
 * Starts analytics and then the platform's social service when the component is created, and stops
 * game time while that service reports the game as not shown. A service that is already up is just
 * activated; otherwise activation waits for InitCallback.
 */
#include "game/core/ads_manager.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/refs.h"

namespace game {

void AdsManager::OnCreate() {
    engine::Platform& platform = engine().platform();
    platform.analytics().Initialize();
    engine::SocialService& social = platform.social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    // Both callbacks may come after this component is gone, so they go through a Ref.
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
    // The callback carries no result, so the service is asked again whether it started.
    if (social.IsInitialized()) {
        social.ActivateApp();
    } else {
        engine::LogWarning("the social network's app service did not start");
    }
}

void AdsManager::OnVisibilityChanged(bool isGameShown) {
    // The game stands still while the player is away.
    engine().clock().SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

}  // namespace game
