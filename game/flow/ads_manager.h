// Starts the app services when it is created: the store's analytics once, and the social
// network's app service: an activation report if the service is up already, otherwise its
// start, which reports the activation once it is up (or warns that it could not start) and
// from then on pauses the game while the app is hidden (time scale 0) and resumes it when the
// app is shown (time scale 1); a level in play is paused behind the pause dialog instead, which
// resumes it. It also declares the game's advertising, which does nothing: a rewarded video is
// never ready. Nothing else in the game depends on it.
#pragma once

#include "engine/scene/component.h"

namespace game {

class AdsManager : public engine::Component {
public:
    ENGINE_COMPONENT(AdsManager, engine::Component)
    static constexpr const char* kTypeName = "AdsManager";

    // Advertising: none in this game.
    bool IsRewardedVideoReady() const { return false; }
    void ShowRewardedVideo() {}
    void ShowInterstitial() {}

protected:
    void OnCreate() override;

private:
    void InitCallback();
    void OnVisibilityChanged(bool isGameShown);
};

}  // namespace game
