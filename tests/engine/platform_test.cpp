/*
 * Checks the platform layer through NullPlatform, which records requests so that tests can read
 * them back. Vibration passes through two gates, a shared switch and a positive duration, and what
 * gets through is stored with the engine's frame number. Screen size, quitting and visibility are
 * plain state on each platform object, whereas the vibration switch is shared by all of them, so
 * the fixture resets it around every test.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/backends/null/null_platform.h"

namespace engine {
namespace {

// The vibration switch is process-wide: every test starts and ends with it on.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::ResetVibrationSwitch(); }
    void TearDown() override { Platform::ResetVibrationSwitch(); }
};

TEST_F(PlatformTest, VibrateHonoursTheSwitchAndSkipsNonPositiveDurations) {
    struct Case {
        bool switchOn;
        int milliseconds;
        bool vibrates;
    };
    const Case cases[] = {{true, 40, true},  {true, 1, true},    {true, 0, false},
                          {true, -5, false}, {false, 40, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.switchOn << " " << c.milliseconds);
        // A new platform for each case starts with an empty record, so the list shows this case's
        // call alone.
        NullPlatform platform;
        // Set in both directions each time, because the switch outlives the platform object and
        // would keep the previous case's value.
        platform.SetVibrationEnabled(c.switchOn);
        platform.Vibrate(c.milliseconds);
        EXPECT_EQ(platform.Vibrations(),
                  c.vibrates ? std::vector<int>{c.milliseconds} : std::vector<int>{});
    }
}

TEST_F(PlatformTest, VibrationRecordsCarryTheEngineFrame) {
    using Record = NullPlatform::VibrationRecord;
    auto owned = std::make_unique<NullPlatform>();
    // Taken before ownership moves into the engine. Moving the unique_ptr does not move the
    // object, so the reference stays good while the engine lives.
    NullPlatform& platform = *owned;
    platform.Vibrate(10);  // no engine yet: frame 0
    EngineConfig config;
    config.platform = std::move(owned);
    Engine engine(std::move(config));
    // Still frame 0, since the engine exists but has not run a frame.
    platform.Vibrate(25);
    engine.RunFrame(1.0 / 60.0);
    engine.RunFrame(1.0 / 60.0);
    platform.Vibrate(50);
    platform.SetVibrationEnabled(false);
    platform.Vibrate(50);

    EXPECT_EQ(platform.Vibrations(), (std::vector<int>{10, 25, 50}));
    // The first 50 comes after two frames and carries frame 2; the second is missing because the
    // switch was off by then.
    const std::vector<Record> expected = {{10, 0}, {25, 0}, {50, 2}};
    EXPECT_EQ(platform.VibrationRecords().All(), expected);
    EXPECT_EQ(platform.VibrationRecords().Since(2).size(), 1u);
}

TEST_F(PlatformTest, VibrationSwitchIsSharedByAllPlatformsAndOnAtStart) {
    NullPlatform first;
    NullPlatform second;
    EXPECT_TRUE(Platform::VibrationEnabled());
    first.SetVibrationEnabled(false);
    EXPECT_FALSE(second.VibrationEnabled());
    // Switching off through one platform silences the other, and a refused request leaves no
    // record.
    second.Vibrate(30);
    EXPECT_TRUE(second.Vibrations().empty());
}

TEST_F(PlatformTest, NullPlatformRecordsRequests) {
    NullPlatform platform;
    EXPECT_EQ(platform.ScreenWidth(), 1080);
    EXPECT_EQ(platform.ScreenHeight(), 1920);
    platform.SetTargetFrameRate(60);
    platform.SetSleepTimeout(Platform::kNeverSleep);
    platform.SetMultiTouchEnabled(false);
    EXPECT_FALSE(platform.QuitRequested());
    // Quitting is only a recorded request here, so the test carries on and can read it back.
    platform.Quit();
    EXPECT_EQ(platform.TargetFrameRate(), 60);
    EXPECT_EQ(platform.SleepTimeout(), Platform::kNeverSleep);
    EXPECT_FALSE(platform.MultiTouchEnabled());
    EXPECT_TRUE(platform.QuitRequested());
}

TEST_F(PlatformTest, ResolutionRequestsAreRecordedAndApplied) {
    NullPlatform platform(720, 1280);
    platform.RequestResolution(540, 960);
    platform.RequestResolution(1080, 1920);
    // The latest request decides the size, while the record keeps both in order.
    EXPECT_EQ(platform.ScreenWidth(), 1080);
    EXPECT_EQ(platform.ScreenHeight(), 1920);
    const std::vector<NullPlatform::Resolution> expected = {{540, 960}, {1080, 1920}};
    EXPECT_EQ(platform.ResolutionRequests(), expected);
}

TEST_F(PlatformTest, InvalidResolutionIsRejectedWithAWarning) {
    // Keeps the expected warnings out of the test output; the sink below still receives them.
    SetConsoleLogEnabled(false);
    int warnings = 0;
    const int sink = AddLogSink(
        [&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    const NullPlatform::Resolution invalid[] = {{0, 960}, {540, 0}, {-1, 960}, {540, -1}};
    for (const auto& size : invalid) {
        NullPlatform platform(720, 1280);
        platform.RequestResolution(size.width, size.height);
        EXPECT_EQ(platform.ScreenWidth(), 720);
        EXPECT_EQ(platform.ScreenHeight(), 1280);
        EXPECT_TRUE(platform.ResolutionRequests().empty());
    }
    // One warning for each of the four bad sizes, where either side being zero or negative is
    // enough to refuse.
    EXPECT_EQ(warnings, 4);
    // The sink holds a reference to the local counter, so it must go before the test returns.
    RemoveLogSink(sink);
    SetConsoleLogEnabled(true);
}

TEST_F(PlatformTest, VisibilityListenerHearsOnlyChanges) {
    NullPlatform platform;
    platform.SimulateHidden(true);  // no listener yet: state still tracked
    EXPECT_TRUE(platform.IsHidden());
    platform.SimulateHidden(false);

    std::vector<bool> heard;
    // Registering does not report the current state: the first value heard below is the change to
    // hidden.
    platform.SetVisibilityListener([&](bool hidden) { heard.push_back(hidden); });
    platform.SimulateHidden(true);
    platform.SimulateHidden(true);
    platform.SimulateHidden(false);
    platform.SimulateHidden(false);
    // Four calls give two reports, as repeating the current state is not a change.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(platform.IsHidden());
}

}  // namespace
}  // namespace engine
