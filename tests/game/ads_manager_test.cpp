// The app services started by the ads manager: analytics once per manager, the social network
// started once and told of every activation, the game paused while the app is hidden, and a
// service that fails to start warned about.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/app_services.h"
#include "game/flow/ads_manager.h"
#include "game/ui/ui_pause.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class AdsManagerTest : public GameFixture {
protected:
    AdsManager& AddManager() { return scene().CreateObject("Ads").AddComponent<AdsManager>(); }
    engine::StandInAnalytics& analytics() {
        return static_cast<engine::StandInAnalytics&>(platform().analytics());
    }
    engine::StandInSocial& social() {
        return static_cast<engine::StandInSocial&>(platform().social());
    }
    float timeScale() { return engine().clock().timeScale(); }
};

TEST_F(AdsManagerTest, StartsBothServicesAndReportsEachActivation) {
    AddManager();
    EXPECT_EQ(analytics().initializations(), 1);
    EXPECT_TRUE(social().IsInitialized());
    EXPECT_EQ(social().activations(), 1);
    // Another manager finds the social service up and only reports the activation.
    AddManager();
    EXPECT_EQ(analytics().initializations(), 2);
    EXPECT_EQ(social().activations(), 2);
}

TEST_F(AdsManagerTest, TheGameStandsStillWhileTheAppIsHidden) {
    AddManager();
    AddManager();  // a second one adds no second listener
    struct Step {
        bool hidden;
        float timeScaleBefore;
        float expected;
    };
    const Step steps[] = {
        {true, 1.0f, 0.0f},  {false, 0.0f, 1.0f},
        {false, 0.5f, 0.5f},                        // shown again while shown: no notification
        {true, 0.5f, 0.0f},  {false, 0.25f, 1.0f},  // shown: normal speed, whatever it was
    };
    for (const Step& step : steps) {
        engine().clock().SetTimeScale(step.timeScaleBefore);
        platform().SimulateHidden(step.hidden);
        EXPECT_EQ(timeScale(), step.expected) << "hidden " << step.hidden;
    }
}

// The manager asks its own scene whether the pause dialog is up, not the newest engine's: with a
// second engine alive, coming back to the app still leaves the game paused behind the dialog.
TEST_F(AdsManagerTest, ThePauseDialogIsLookedForInTheManagersOwnScene) {
    AddManager();
    scene().CreateObject("Pause").AddComponent<UIPause>();
    engine::Engine newer;
    platform().SimulateHidden(true);
    ASSERT_EQ(timeScale(), 0.0f);
    platform().SimulateHidden(false);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(newer.clock().timeScale(), 1.0f);
}

TEST_F(AdsManagerTest, ADestroyedManagerNoLongerPausesTheGame) {
    AdsManager& ads = AddManager();
    scene().Destroy(ads.object());
    RunFrames(1);
    platform().SimulateHidden(true);
    EXPECT_EQ(timeScale(), 1.0f);
}

// A social service that cannot start.
class BrokenSocial : public engine::SocialService {
public:
    bool IsInitialized() const override { return false; }
    void Initialize(std::function<void()> onInitialized, std::function<void(bool)>) override {
        onInitialized();
    }
    void ActivateApp() override { ++activations; }
    int activations = 0;
};

class PlatformWithBrokenSocial : public engine::NullPlatform {
public:
    PlatformWithBrokenSocial() {
        auto social = std::make_unique<BrokenSocial>();
        broken = social.get();
        SetAppServices(nullptr, std::move(social));
    }
    BrokenSocial* broken = nullptr;
};

TEST(AdsManagerServices, ASocialServiceThatCannotStartIsWarnedAboutAndNotActivated) {
    LogCapture log;
    RegisterGameTypes();
    auto platform = std::make_unique<PlatformWithBrokenSocial>();
    PlatformWithBrokenSocial* device = platform.get();
    engine::EngineConfig config;
    config.platform = std::move(platform);
    engine::Engine host(std::move(config));
    host.scene().CreateObject("Ads").AddComponent<AdsManager>();
    EXPECT_EQ(device->broken->activations, 0);
    EXPECT_EQ(log.Warnings("did not start"), 1);
    // The stand-in analytics is still there.
    EXPECT_EQ(static_cast<engine::StandInAnalytics&>(device->analytics()).initializations(), 1);
}

}  // namespace
}  // namespace game::test
