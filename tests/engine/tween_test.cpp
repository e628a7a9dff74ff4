// Tweens: timing against the frame clock, easing, delays, real time, kills, lost targets,
// chains and the input guard.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using TweenTest = EngineFixture;

TEST(EaseTest, EveryCurveRunsFromZeroToOneAndClamps) {
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        const Ease ease = static_cast<Ease>(e);
        EXPECT_NEAR(Eased(ease, 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(Eased(ease, 1.0f), 1.0f, 1e-6f) << e;
        EXPECT_FLOAT_EQ(Eased(ease, -3.0f), Eased(ease, 0.0f)) << e;
        EXPECT_FLOAT_EQ(Eased(ease, 7.0f), Eased(ease, 1.0f)) << e;
    }
    EXPECT_FLOAT_EQ(Eased(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Eased(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_GT(Eased(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("outback"), std::nullopt);
}

TEST_F(TweenTest, ReachesTheGoalExactlyAfterItsDurationWithOneCompletion) {
    Object& ball = scene.CreateObject("Ball");
    int completions = 0;
    // 0.1 s at 60 fps: six frames of advance (made between frames, it advances from the next).
    tween::ScaleTo(ball, 2.0f, 0.1f).OnComplete([&] { ++completions; });
    Frames(5);
    EXPECT_LT(ball.transform().localScale.x, 2.0f);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(ball.transform().localScale, glm::vec3(2.0f));
    EXPECT_EQ(completions, 1);
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::Of(engine).Count(), 0u);
}

TEST_F(TweenTest, DefaultEasingIsOutQuad) {
    Object& box = scene.CreateObject("Box");
    tween::LocalMoveTo(box, {0.0f, 0.0f, 10.0f}, 1.0f);
    Frames(30);  // half the duration
    EXPECT_NEAR(box.transform().localPosition.z, 7.5f, 1e-3f);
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
        tween::LocalMoveTo(target, {1.0f, 0.0f, 0.0f}, 0.5f)
            .SetDelay(c.delay)
            .SetEase(Ease::Linear)
            .SetRealTime(c.realTime);
        Frames(c.framesAfterMaking);
        EXPECT_NEAR(target.transform().localPosition.x, c.expected, 1e-4f) << c.name;
        tween::Kill(target);
        engine.clock().SetTimeScale(1.0f);
    }
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Object& box = scene.CreateObject("Box");
    tween::LocalMoveTo(box, {10.0f, 0.0f, 0.0f}, 0.5f).SetDelay(0.2f).SetEase(Ease::Linear);
    Frames(3);
    box.transform().localPosition.x = 6.0f;  // moved by someone else during the delay
    Frames(9 + 15);                          // to the delay's end, then half the duration
    EXPECT_NEAR(box.transform().localPosition.x, 8.0f, 1e-3f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheGoalAtItsFirstAdvance) {
    Object& box = scene.CreateObject("Box");
    bool done = false;
    tween::ScaleTo(box, 3.0f, 0.0f).OnComplete([&] { done = true; });
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(box.transform().localScale, glm::vec3(3.0f));
}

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
    EXPECT_EQ(tween::Kill(a), 0);
    const float scaleAtKill = a.transform().localScale.x;
    Frames(120);
    EXPECT_EQ(a.transform().localScale.x, scaleAtKill);
    EXPECT_EQ(camera.fieldOfView, 90.0f);
    EXPECT_EQ(b.transform().localScale, glm::vec3(2.0f));
    EXPECT_EQ(completions, 1);  // only the field of view finished
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheGoalAndCompletes) {
    Object& a = scene.CreateObject("A");
    bool done = false;
    Tween handle = tween::ScaleTo(a, 4.0f, 1.0f).OnComplete([&] { done = true; });
    Frames(3);
    handle.Kill(true);
    EXPECT_TRUE(done);
    EXPECT_EQ(a.transform().localScale, glm::vec3(4.0f));
    EXPECT_FALSE(handle.IsActive());
    handle.Kill(true);  // a stale handle does nothing
}

TEST_F(TweenTest, LostTargetEndsQuietly) {
    Object& doomed = scene.CreateObject("Doomed");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    int completions = 0;
    tween::ScaleTo(doomed, 2.0f, 0.2f).OnComplete([&] { ++completions; });
    tween::FieldOfViewTo(camera, 80.0f, 0.2f).OnComplete([&] { ++completions; });
    Frames(2);
    scene.Destroy(doomed);
    scene.Destroy(camera);
    Frames(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::Of(engine).Count(), 0u);
}

TEST_F(TweenTest, ASetterThatKillsItsOwnTweenIsSafe) {
    Object& box = scene.CreateObject("Box");
    Tween self;
    float last = 0.0f;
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
    tween::ScaleTo(box, 1.1f, 0.05f).OnComplete([&] {
        doneFrames.push_back(engine.clock().frameCount());
        tween::ScaleTo(box, 0.0f, 0.05f).OnComplete([&] {
            doneFrames.push_back(engine.clock().frameCount());
        });
    });
    Frames(20);
    ASSERT_EQ(doneFrames.size(), 2u);
    EXPECT_EQ(doneFrames[1] - doneFrames[0], 3u);  // 0.05 s = 3 frames, none in the making frame
    EXPECT_EQ(box.transform().localScale, glm::vec3(0.0f));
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
        captured.messages.clear();
        Tween refused = tween::ScaleTo(box, c.goal, c.duration);
        EXPECT_FALSE(refused.IsActive()) << c.name;
        refused.SetDelay(1.0f).OnComplete([] {});  // harmless on a refused tween
        EXPECT_EQ(captured.messages.size(), 1u) << c.name;
    }
    Frames(5);
    EXPECT_EQ(box.transform().localScale, glm::vec3(1.0f));
}

}  // namespace
}  // namespace engine::test
