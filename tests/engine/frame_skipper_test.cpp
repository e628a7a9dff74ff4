// Frame pacing for the browser's display frames: which display frames a target frame rate runs
// on, and the real time each game frame carries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/backends/web/frame_skipper.h"

namespace engine::web {
namespace {

struct PacingCase {
    const char* name;
    double displayHz;
    int targetFps;
    double expectedFps;
};

class FramePacingTest : public ::testing::TestWithParam<PacingCase> {};

// Two seconds of display frames with a little jitter: the game frames run and their mean time.
TEST_P(FramePacingTest, RunsAtTheTargetRateOnAnyDisplay) {
    const PacingCase& c = GetParam();
    FrameSkipper skipper;
    skipper.SetTargetFrameRate(c.targetFps);
    int ran = 0;
    double gameTime = 0.0;
    const int displayFrames = static_cast<int>(2.0 * c.displayHz);
    for (int i = 0; i <= displayFrames; ++i) {
        const double jitter = (i % 3 - 1) * 0.0007;
        if (auto delta = skipper.OnDisplayFrame(i / c.displayHz + jitter)) {
            ++ran;
            gameTime += *delta;
        }
    }
    const double fps = (ran - 1) / 2.0;
    EXPECT_NEAR(fps, c.expectedFps, 1.0) << c.name;
    EXPECT_NEAR(gameTime, 2.0, 0.02) << "game frames carry all the real time";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FramePacingTest,
    ::testing::Values(PacingCase{"60Hz_60", 60, 60, 60}, PacingCase{"120Hz_60", 120, 60, 60},
                      PacingCase{"90Hz_60", 90, 60, 60}, PacingCase{"144Hz_60", 144, 60, 60},
                      PacingCase{"60Hz_30", 60, 30, 30}, PacingCase{"120Hz_unset", 120, 0, 120},
                      PacingCase{"50Hz_60", 50, 60, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameSkipperTest, FirstFrameCarriesNoTime) {
    FrameSkipper skipper;
    skipper.SetTargetFrameRate(60);
    EXPECT_EQ(skipper.OnDisplayFrame(1234.5), 0.0);
}

TEST(FrameSkipperTest, LongPauseGivesOneCappedFrameThenTheRegularRate) {
    FrameSkipper skipper;
    skipper.SetTargetFrameRate(60);
    skipper.OnDisplayFrame(0.0);
    skipper.OnDisplayFrame(1.0 / 60);
    // The page was hidden for a minute: no display frames came at all.
    auto back = skipper.OnDisplayFrame(60.0);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, FrameSkipper::kMaxFrameTime);
    // The next display frame is a normal one, not a burst catching up the minute.
    EXPECT_FALSE(skipper.OnDisplayFrame(60.0 + 1.0 / 120));
    auto next = skipper.OnDisplayFrame(60.0 + 1.0 / 60);
    ASSERT_TRUE(next);
    EXPECT_NEAR(*next, 1.0 / 60, 1e-9);
}

TEST(FrameSkipperTest, ClockGoingBackwardsGivesNoNegativeTime) {
    FrameSkipper skipper;
    skipper.OnDisplayFrame(10.0);
    auto delta = skipper.OnDisplayFrame(9.0);
    ASSERT_TRUE(delta);
    EXPECT_EQ(*delta, 0.0);
}

}  // namespace
}  // namespace engine::web
