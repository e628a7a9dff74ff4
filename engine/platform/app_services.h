// The app services a phone game reports to, behind one interface each: the store's analytics
// (started once) and the social network's app events (activations) with its hide and show
// notifications. A backend for a device gives its own; every platform starts with stand-ins
// that log what they are asked and report success, so headless runs and the desktop behave as
// a device where both services work.
#pragma once

#include <functional>

namespace engine {

class Platform;

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Initialize() = 0;
};

class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool IsInitialized() const = 0;
    // Starts the service. onInitialized runs once it has tried (IsInitialized tells whether it
    // worked); onVisibility(shown) runs each time the app is hidden (false) or shown (true).
    virtual void Initialize(std::function<void()> onInitialized,
                            std::function<void(bool shown)> onVisibility) = 0;
    // Reports that the app was opened.
    virtual void ActivateApp() = 0;
};

// Logs each start and counts it.
class StandInAnalytics : public AnalyticsService {
public:
    void Initialize() override;
    int initializations() const { return initializations_; }

private:
    int initializations_ = 0;
};

// Always starts; its hide and show notifications are the platform's own (Platform::IsHidden,
// NullPlatform::SimulateHidden). Logs each call and counts the activations.
class StandInSocial : public SocialService {
public:
    explicit StandInSocial(Platform& platform) : platform_(&platform) {}
    ~StandInSocial() override;

    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::function<void()> onInitialized,
                    std::function<void(bool shown)> onVisibility) override;
    void ActivateApp() override;
    int activations() const { return activations_; }

private:
    Platform* platform_;
    bool initialized_ = false;
    int activations_ = 0;
    int listener_ = 0;
};

}  // namespace engine
