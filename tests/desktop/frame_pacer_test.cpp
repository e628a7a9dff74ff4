// Frame pacing arithmetic on a made-up clock: the wait that holds the target rate, sleeps that
// overshoot made up on the next frame, late frames that restart the schedule instead of
// bursting, and no limit at all.
#include "engine/backends/desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// Runs frames that each take work[i] (cycling) and sleep `overshoot` longer than asked; returns
// when each frame started, relative to the first.
std::vector<Clock::duration> Starts(FramePacer& pacer, std::vector<Clock::duration> work,
                                    int frames, Clock::duration overshoot = 0ms) {
    Clock::time_point now{};
    const Clock::time_point first = now;
    std::vector<Clock::duration> starts;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(now - first);
        now += work[i % work.size()];
        const Clock::duration wait = pacer.WaitAfterFrame(now);
        EXPECT_GE(wait, 0ms);
        now += wait + (wait > 0ms ? overshoot : 0ms);
    }
    return starts;
}

TEST(FramePacerTest, HoldsTheTargetRateOverTime) {
    struct Case {
        int fps;
        Clock::duration work;
        Clock::duration overshoot;
    };
    const Case cases[] = {
        {60, 5ms, 0ms}, {60, 16ms, 0ms}, {30, 1ms, 0ms}, {60, 5ms, 1ms}, {120, 2ms, 500us}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fps << " fps, " << c.work.count() << " work");
        FramePacer pacer;
        pacer.SetTargetFrameRate(c.fps);
        // The first frame opens the schedule: frames 1..fps+1 then span exactly one second.
        const auto starts = Starts(pacer, {c.work}, c.fps + 2, c.overshoot);
        const auto second = starts[c.fps + 1] - starts[1];
        EXPECT_NEAR(std::chrono::duration<double>(second).count(), 1.0, 2e-3);
    }
}

TEST(FramePacerTest, ALateFrameStartsTheNextAtOnceWithoutABurst) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(50);  // 20 ms
    Clock::time_point now{};
    now += 5ms;
    EXPECT_EQ(pacer.WaitAfterFrame(now), 20ms);  // opened the schedule at 5 ms
    now += 20ms + 60ms;                          // the next frame runs 60 ms
    EXPECT_EQ(pacer.WaitAfterFrame(now), 0ms);
    now += 5ms;  // then quick frames again: one period each, not catching up
    EXPECT_EQ(pacer.WaitAfterFrame(now), 15ms);
    now += 15ms + 5ms;
    EXPECT_EQ(pacer.WaitAfterFrame(now), 15ms);
}

TEST(FramePacerTest, NoLimitNeverWaits) {
    for (int fps : {0, -1}) {
        FramePacer pacer;
        pacer.SetTargetFrameRate(fps);
        EXPECT_EQ(pacer.targetFrameRate(), 0);
        EXPECT_EQ(pacer.period(), 0ms);
        EXPECT_EQ(pacer.WaitAfterFrame(Clock::time_point{} + 1ms), 0ms);
        EXPECT_EQ(pacer.WaitAfterFrame(Clock::time_point{} + 2ms), 0ms);
    }
}

TEST(FramePacerTest, ANewRateRestartsTheSchedule) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(10);
    Clock::time_point now{};
    EXPECT_EQ(pacer.WaitAfterFrame(now), 100ms);
    pacer.SetTargetFrameRate(25);
    now += 10ms;
    EXPECT_EQ(pacer.WaitAfterFrame(now), 40ms);  // from now, not from the old plan
}

}  // namespace
}  // namespace engine
