// Tweens: timing against the frame clock, easing, delays, real time, kills, lost targets,
// chains and the input guard; relative moves, local-x moves and scale punches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using TweenTest = EngineFixture;

// The loop walks the enum's integer values from 0 up to OutBounce, so a curve declared after
// OutBounce would go unchecked unless the bound moves with it.
TEST(EaseTest, EveryCurveRunsFromZeroToOneAndClamps) {
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(Eased(ease, 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(Eased(ease, 1.0f), 1.0f, 1e-6f) << e;
        // Out-of-range input is compared with the curve's own end values, so the check is on
        // clamping and not on rounding at the ends.
        EXPECT_FLOAT_EQ(Eased(ease, -3.0f), Eased(ease, 0.0f)) << e;
        EXPECT_FLOAT_EQ(Eased(ease, 7.0f), Eased(ease, 1.0f)) << e;
    }
    // OutQuad is 1 - (1 - t)^2 and InQuad is t^2: at t = 0.5 that gives 1 - 0.25 = 0.75 and 0.25.
    EXPECT_FLOAT_EQ(Eased(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Eased(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_GT(Eased(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
    // Lookup by name is case-sensitive, and a name that matches no curve yields an empty optional
    // rather than a default curve.
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("outback"), std::nullopt);
}

TEST_F(TweenTest, ReachesTheGoalExactlyAfterItsDurationWithOneCompletion) {
    Object& ball = scene.CreateObject("Ball");
    int completions = 0;
    // 0.1 s at 60 fps: six frames of advance (made between frames, it advances from the next).
    tween::ScaleTo(ball, 2.0f, 0.1f).OnComplete([&] { ++completions; });
    // One frame short of the six: the scale must still be below the goal and the callback must not
    // have run yet.
    Frames(5);
    EXPECT_LT(ball.transform().localScale().x, 2.0f);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(ball.transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(completions, 1);
    // Frames past the end show that the callback does not repeat and that the finished tween has
    // left the engine's list, not merely gone idle.
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::Of(engine).Count(), 0u);
}

TEST_F(TweenTest, GoalsAreReachedExactlyWhateverTheRounding) {
    // 6 + (0.7 - 6) is not 0.7 in single precision; the end is the goal itself.
    Object& cover = scene.CreateObject("Cover");
    cover.transform().SetLocalScale(glm::vec3(6.0f));
    // 0.3 s at 60 fps is 18 frames, so the run below ends on the frame in which both tweens
    // finish. The comparisons are exact on purpose: a tolerance would hide a goal rebuilt from
    // start plus difference.
    tween::ScaleTo(cover, 0.7f, 0.3f);
    Object& handle = scene.CreateObject("Handle");
    handle.transform().SetLocalPosition({-22.6f, 0.0f, 0.0f});
    tween::LocalMoveXTo(handle, 22.6f, 0.3f);
    Frames(18);
    EXPECT_EQ(cover.transform().localScale(), glm::vec3(0.7f));
    EXPECT_EQ(handle.transform().localPosition().x, 22.6f);
}

TEST_F(TweenTest, DefaultEasingIsOutQuad) {
    Object& box = scene.CreateObject("Box");
    // No SetEase here, so the default curve applies: OutQuad at half time is 0.75, which puts z at
    // 10 * 0.75 = 7.5. A linear default would give 5.
    tween::LocalMoveTo(box, {0.0f, 0.0f, 10.0f}, 1.0f);
    Frames(30);  // half the duration
    EXPECT_NEAR(box.transform().localPosition().z, 7.5f, 1e-3f);
}

TEST_F(TweenTest, TimingTable) {
    struct Case {
        const char* name;
        float delay;
        bool realTime;
        float timeScale;
        int framesAfterMaking;
        float expected;  // linear ease from 0 to 1 over 0.5 s
    };
    const Case cases[] = {
        {"halfway", 0.0f, false, 1.0f, 15, 0.5f},
        {"still in delay", 0.25f, false, 1.0f, 15, 0.0f},
        {"after delay", 0.25f, false, 1.0f, 30, 0.5f},
        {"paused game", 0.0f, false, 0.0f, 30, 0.0f},
        {"half speed", 0.0f, false, 0.5f, 30, 0.5f},
        {"real time while paused", 0.0f, true, 0.0f, 15, 0.5f},
    };
    for (const Case& c : cases) {
        Object& target = scene.CreateObject(c.name);
        engine.clock().SetTimeScale(c.timeScale);
        // The settings are applied after the tween exists but before a frame has run, so they are
        // all in force at its first advance.
        tween::LocalMoveTo(target, {1.0f, 0.0f, 0.0f}, 0.5f)
            .SetDelay(c.delay)
            .SetEase(Ease::Linear)
            .SetRealTime(c.realTime);
        Frames(c.framesAfterMaking);
        EXPECT_NEAR(target.transform().localPosition().x, c.expected, 1e-4f) << c.name;
        // The rows stop before their tween is finished, so it is killed here, and the time scale
        // goes back to 1 because the rows share one engine and clock.
        tween::Kill(target);
        engine.clock().SetTimeScale(1.0f);
    }
}

// The delay is 12 frames (3 + 9) and half of the duration is 15. Starting from the 6 set during
// the delay, half way to 10 is 8; a start value read when the tween was made would give 5.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Object& box = scene.CreateObject("Box");
    tween::LocalMoveTo(box, {10.0f, 0.0f, 0.0f}, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear);
    Frames(3);
    // The setter takes the whole vector, so y and z are read back and passed through unchanged.
    box.transform().SetLocalPosition(
        {6.0f, box.transform().localPosition().y,
         box.transform().localPosition().z});  // moved by someone else during the delay
    Frames(9 + 15);                            // to the delay's end, then half the duration
    EXPECT_NEAR(box.transform().localPosition().x, 8.0f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheGoalAtItsFirstAdvance) {
    Object& box = scene.CreateObject("Box");
    bool done = false;
    // Even with no duration the callback must not run inside the creating call: code that makes a
    // tween can finish its own setup before the completion arrives.
    tween::ScaleTo(box, 3.0f, 0.0f).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(box.transform().localScale(), glm::vec3(3.0f));
}

// Kill on an object covers the tweens that target its transform. A tween on another component of
// the same object has that component as its target and runs on.
TEST_F(TweenTest, KillingATargetEndsItsTweensWithoutCompletion) {
    Object& a = scene.CreateObject("A");
    Object& b = scene.CreateObject("B");
    Camera& camera = a.AddComponent<Camera>();
    int completions = 0;
    tween::ScaleTo(a, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    tween::MoveTo(a, {1, 2, 3}, 1.0f).OnComplete([&] { ++completions; });
    tween::FieldOfViewTo(camera, 90.0f, 1.0f).OnComplete([&] { ++completions; });
    tween::ScaleTo(b, 2.0f, 1.0f);
    Frames(10);

    EXPECT_EQ(tween::Kill(a), 2);  // the transform's tweens; the camera's stays
    // The first call already removed them, so the returned count drops to zero.
    EXPECT_EQ(tween::Kill(a), 0);
    const float scaleAtKill = a.transform().localScale().x;
    // 120 frames are 2 s, longer than the 1 s durations, so a tween that survived the kill would
    // have moved the scale or raised the count by now.
    Frames(120);
    EXPECT_EQ(a.transform().localScale().x, scaleAtKill);
    EXPECT_EQ(camera.fieldOfView, 90.0f);
    EXPECT_EQ(b.transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(completions, 1);  // only the field of view finished
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheGoalAndCompletes) {
    Object& a = scene.CreateObject("A");
    bool done = false;
    Tween handle = tween::ScaleTo(a, 4.0f, 1.0f).OnComplete([&] { done = true; });
    Frames(3);
    // No frame runs between this call and the checks, so both the jump to the goal and the
    // callback must happen inside Kill itself.
    handle.Kill(true);
    EXPECT_TRUE(done);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(4.0f));
    EXPECT_FALSE(handle.IsActive());
    handle.Kill(true);  // a stale handle does nothing
}

TEST_F(TweenTest, LostTargetEndsQuietly) {
    Object& doomed = scene.CreateObject("Doomed");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    int completions = 0;
    tween::ScaleTo(doomed, 2.0f, 0.2f).OnComplete([&] { ++completions; });
    tween::FieldOfViewTo(camera, 80.0f, 0.2f).OnComplete([&] { ++completions; });
    // Two of the 12 frames that 0.2 s takes, so both tweens are under way when their targets go.
    Frames(2);
    // One target is lost as a whole object, the other as a single component whose object stays;
    // both count as lost.
    scene.Destroy(doomed);
    scene.Destroy(camera);
    // Well past the planned end: the tweens must drop out of the list without touching the dead
    // targets or reporting completion.
    Frames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::Of(engine).Count(), 0u);
}

TEST_F(TweenTest, ASetterThatKillsItsOwnTweenIsSafe) {
    Object& box = scene.CreateObject("Box");
    // Declared before the tween because the setter captures it by reference; it is assigned before
    // the first frame runs the setter.
    Tween self;
    float last = 0.0f;
    // The setter ends the tween while the tween is still in the middle of its own advance, so the
    // advancing code cannot assume that the tween exists once the setter returns.
    self = tween::FloatTo(
        box, [] { return 0.0f; },
        [&](float v) {
            last = v;
            self.Kill();
        },
        1.0f, 1.0f);
    Frames(5);
    EXPECT_GT(last, 0.0f);
    EXPECT_FALSE(self.IsActive());
}

TEST_F(TweenTest, ChainedTweensStartFromTheNextFrame) {
    Object& box = scene.CreateObject("Box");
    std::vector<uint64_t> doneFrames;
    // The second tween is made inside the first one's callback, while tweens are being advanced,
    // so the list must tolerate additions at that point. If the first ends in frame N, the second
    // advances in N+1, N+2 and N+3; advancing in the making frame would give a difference of 2.
    tween::ScaleTo(box, 1.1f, 0.05f).OnComplete([&] {
        doneFrames.push_back(engine.clock().frameCount());
        tween::ScaleTo(box, 0.0f, 0.05f).OnComplete([&] {
            doneFrames.push_back(engine.clock().frameCount());
        });
    });
    Frames(20);
    ASSERT_EQ(doneFrames.size(), 2u);
    EXPECT_EQ(doneFrames[1] - doneFrames[0], 3u);  // 0.05 s = 3 frames, none in the making frame
    EXPECT_EQ(box.transform().localScale(), glm::vec3(0.0f));
}

TEST_F(TweenTest, RelativeMovesAddUpWithEachOtherAndWithOtherChanges) {
    Object& coin = scene.CreateObject("Coin");
    coin.transform().SetPosition({1, 0, 0});
    // Relative moves must add their own step each frame instead of writing an absolute position,
    // or overlapping moves would overwrite one another. The last one ends at 0.25 + 0.5 = 0.75 s,
    // which is 45 frames, inside the 70 run here.
    tween::MoveBy(coin, {10, 0, 0}, 0.5f);
    tween::MoveBy(coin, {0, 4, 0}, 0.25f).SetEase(Ease::Linear);
    tween::MoveBy(coin, {-2, 0, 0}, 0.5f).SetDelay(0.25f);
    Frames(10);
    // A change from outside in the middle of the moves must survive them, so z ends at 3.
    coin.transform().SetPosition(coin.transform().position() + glm::vec3(0, 0, 3));  // someone else
    Frames(60);
    EXPECT_NEAR(coin.transform().position().x, 1.0f + 10.0f - 2.0f, 1e-4f);
    EXPECT_NEAR(coin.transform().position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(coin.transform().position().z, 3.0f, 1e-4f);
}

TEST_F(TweenTest, KillingARelativeMoveKeepsWhatItHadMoved) {
    Object& coin = scene.CreateObject("Coin");
    // Half of a linear 1 s move of 6 is 3 after 30 frames; the kill neither takes that back nor
    // adds the rest.
    tween::MoveBy(coin, {6, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    tween::Kill(coin);
    Frames(60);
    EXPECT_NEAR(coin.transform().position().x, 3.0f, 1e-3f);
}

TEST_F(TweenTest, LocalXMovesLeaveTheOtherAxesFree) {
    Object& parent = scene.CreateObject("Track");
    // The parent's offset makes local and world x differ by 100, so a move that wrote world x
    // would be caught.
    parent.transform().SetPosition({100, 0, 0});
    Object& handle = scene.CreateObject("Handle", &parent);
    handle.transform().SetLocalPosition({-22.6f, 1, 0});
    tween::LocalMoveXTo(handle, 22.6f, 0.3f);
    Frames(9);
    // Written at half time, with the tween still running: y = 5 must last to the end, which it
    // would not if the tween wrote the whole local position.
    handle.transform().SetLocalPosition(
        {handle.transform().localPosition().x, 5,
         handle.transform().localPosition().z});  // moved by someone else meanwhile
    Frames(9);
    EXPECT_EQ(handle.transform().localPosition(), glm::vec3(22.6f, 5, 0));
}

// Scale samples of a punch of `punch` from scale 1 over 0.2 s, one per frame until it ends.
struct PunchTrace {
    // Holds the x scale alone; the punch made in Trace is the same on all three axes.
    std::vector<float> scales;
    int completions = 0;
};

class PunchTest : public EngineFixture {
protected:
    // Makes a new object per call, so one test can compare several traces without one punch
    // disturbing another. The time scale it sets stays on the clock after it returns.
    PunchTrace Trace(int vibrato, float elasticity, float timeScale = 1.0f, bool realTime = false) {
        Object& logo = scene.CreateObject("Logo");
        PunchTrace trace;
        engine.clock().SetTimeScale(timeScale);
        tween::PunchScale(logo, glm::vec3(0.4f), 0.2f, vibrato, elasticity)
            .SetRealTime(realTime)
            .OnComplete([&trace] { ++trace.completions; });
        for (int i = 0; i < 12; ++i) {
            Frames(1);
            // Sampled after the frame, so entry i is the scale after i + 1 frames and entry 11 is
            // the one at 0.2 s.
            trace.scales.push_back(logo.transform().localScale().x);
        }
        return trace;
    }
    static float Highest(const PunchTrace& t) {
        return *std::max_element(t.scales.begin(), t.scales.end());
    }
    static float Lowest(const PunchTrace& t) {
        return *std::min_element(t.scales.begin(), t.scales.end());
    }
};

TEST_F(PunchTest, SwingsOutAndBackThenRestsExactlyWhereItStarted) {
    const PunchTrace trace = Trace(10, 1.0f);
    EXPECT_EQ(trace.completions, 1);
    EXPECT_EQ(trace.scales.back(), 1.0f);
    EXPECT_EQ(trace.scales[11], 1.0f);  // 0.2 s is 12 frames: done at the last
    EXPECT_GT(Highest(trace), 1.15f);   // well out...
    // The limit is the starting scale plus the punch, 1 + 0.4 = 1.4.
    EXPECT_LE(Highest(trace), 1.4f);    // ...but never past the punch
    EXPECT_LT(Lowest(trace), 0.95f);    // and springs back past the start
}

TEST_F(PunchTest, ElasticityAndVibratoShapeTheSwings) {
    // Without elasticity it never goes below where it was.
    EXPECT_GE(Lowest(Trace(10, 0.0f)), 1.0f);
    // At least one swing even when the vibrato asks for none.
    const PunchTrace one = Trace(0, 1.0f);
    EXPECT_GT(Highest(one), 1.1f);
    EXPECT_EQ(one.scales.back(), 1.0f);
    // Elasticity beyond 1 counts as 1.
    EXPECT_FLOAT_EQ(Lowest(Trace(10, 5.0f)), Lowest(Trace(10, 1.0f)));
}

TEST_F(PunchTest, RealTimePunchesRunWhileThePlayIsPaused) {
    // At time scale 0 the twelve frames add no game time, so the scale stays at 1 and nothing
    // completes. The second trace differs in the real-time flag alone.
    const PunchTrace paused = Trace(10, 1.0f, 0.0f);
    EXPECT_EQ(paused.completions, 0);
    EXPECT_EQ(Highest(paused), 1.0f);
    const PunchTrace real = Trace(10, 1.0f, 0.0f, true);
    EXPECT_EQ(real.completions, 1);
    EXPECT_GT(Highest(real), 1.15f);
}

TEST_F(PunchTest, KillingThePunchStopsItWhereItIs) {
    Object& label = scene.CreateObject("Countdown");
    tween::PunchScale(label, glm::vec3(0.4f), 0.2f, 10, 1.0f);
    // Two of the punch's twelve frames, so the scale is away from rest. A kill leaves it there;
    // returning to the start belongs to a natural end.
    Frames(2);
    const glm::vec3 midSwing = label.transform().localScale();
    EXPECT_NE(midSwing, glm::vec3(1.0f));
    EXPECT_EQ(tween::Kill(label), 1);
    Frames(20);
    EXPECT_EQ(label.transform().localScale(), midSwing);
}

TEST_F(TweenTest, BadInputIsRefusedWithOneWarning) {
    Object& box = scene.CreateObject("Box");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float goal;
        float duration;
    };
    const Case cases[] = {
        {"nan goal", nan, 1.0f},
        {"infinite goal", inf, 1.0f},
        {"negative duration", 1.0f, -0.5f},
        {"nan duration", 1.0f, nan},
        {"infinite duration", 1.0f, inf},
    };
    for (const Case& c : cases) {
        // Four ways of making a tween get the same bad pair. Each must hand back an inactive
        // handle, which callers can still chain settings on.
        const Tween kinds[] = {
            tween::ScaleTo(box, c.goal, c.duration),
            tween::MoveBy(box, glm::vec3(c.goal), c.duration),
            tween::LocalMoveXTo(box, c.goal, c.duration),
            tween::PunchScale(box, glm::vec3(c.goal), c.duration),
        };
        for (Tween refused : kinds) {
            EXPECT_FALSE(refused.IsActive()) << c.name;
            refused.SetDelay(1.0f).OnComplete([] {});  // harmless on a refused tween
        }
        // One message per refused call, four per row, which also shows that the chained settings
        // above add no warning of their own.
        EXPECT_EQ(captured.messages.size(), std::size(kinds)) << c.name;
        captured.messages.clear();
    }
    captured.messages.clear();
    // Goal and duration are fine here, so the refusal comes from the elasticity alone.
    EXPECT_FALSE(tween::PunchScale(box, glm::vec3(1), 1.0f, 10, nan).IsActive());
    EXPECT_EQ(captured.messages.size(), 1u);
    // Had a refused tween been queued after all, these frames would let it spoil the scale with a
    // NaN or an infinity.
    Frames(5);
    EXPECT_EQ(box.transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace engine::test
