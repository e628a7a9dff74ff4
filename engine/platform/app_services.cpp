/*
 * Logs each service call, counts analytics starts and app activations, and passes the platform's
 * hidden notifications on as shown ones.
 */
#include "engine/platform/app_services.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace engine {

void StandInAnalytics::Initialize() {
    ++initializations_;
    LogInfo("analytics: started (stand-in)");
}

StandInSocial::~StandInSocial() {
    if (listener_) platform_->RemoveVisibilityListener(listener_);
}

void StandInSocial::Initialize(std::function<void()> onInitialized,
                               std::function<void(bool shown)> onVisibility) {
    initialized_ = true;
    LogInfo("social: started (stand-in)");
    // Initializing again replaces the earlier listener, so a visibility change isn't reported
    // twice; 0 means none.
    if (listener_) platform_->RemoveVisibilityListener(listener_);
    listener_ = 0;
    if (onVisibility) {
        listener_ = platform_->AddVisibilityListener(
            [onVisibility = std::move(onVisibility)](bool hidden) { onVisibility(!hidden); });
    }
    // Runs last, so the callback already finds IsInitialized true.
    if (onInitialized) onInitialized();
}

void StandInSocial::ActivateApp() {
    ++activations_;
    LogInfo("social: app activated (stand-in)");
}

}  // namespace engine
