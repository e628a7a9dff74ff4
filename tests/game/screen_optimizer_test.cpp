// Adaptive resolution on the headless platform: the measured change for good and poor frame
// rates, once per run, the fixed steps, the labels (all optional), a paused game, and the
// optimizer in the game's scene reachable by operation name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/operations.h"
#include "game/device/screen_optimizer.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using Resolution = engine::NullPlatform::Resolution;
using Resolutions = std::vector<Resolution>;

// A test may call Place many times. Each call starts a new engine, so the list of requests begins
// empty again and the optimizer pointer moves to the new scene's component; the scene owns it, and
// a pointer kept from before must not be used.
class ScreenOptimizerTest : public GameFixture {
protected:
    // A screen of width x height with an optimizer on it; labels only when asked.
    void Place(int width, int height, bool withLabels = false) {
        EngineSetup setup;
        setup.width = width;
        setup.height = height;
        StartEngine(setup);
        optimizer = &scene().CreateObject("Optimizer").AddComponent<ScreenOptimizer>();
        if (!withLabels) return;
        // The loop goes over the addresses of the four references to fill them in place. Without
        // labels they stay empty, which the optimizer has to cope with.
        for (engine::Ref<engine::Label>* label : {&optimizer->fpsText, &optimizer->avgFpsText,
                                                  &optimizer->reso, &optimizer->resoAfter}) {
            *label = &scene().CreateObject("Label").AddComponent<engine::Label>();
        }
    }
    // Frames of `seconds` each until `total` seconds have passed.
    void RunAt(double seconds, double total) {
        // The small margin keeps rounding in the running sum from adding a frame. A total that is
        // no multiple of the frame time runs over: 2.8 seconds at 24 fps takes 68 frames, or 2.83
        // seconds.
        for (double at = 0.0; at < total - 1e-9; at += seconds)
            engine().RunFrame(seconds);
    }
    const Resolutions& requests() { return platform().ResolutionRequests(); }
    static std::string Text(const engine::Ref<engine::Label>& label) { return label->text; }

    ScreenOptimizer* optimizer = nullptr;
};

TEST_F(ScreenOptimizerTest, RateGivesTheScaleOfTheTable) {
    struct Case {
        float rate;
        float scale;
    };
    // On a phone of three device pixels per point, as the headless platform is.
    const Case cases[] = {{60.0f, 1.0f}, {30.0f, 1.0f}, {29.2f, 1.0f}, {24.0f, 0.8f},
                          {18.0f, 0.6f}, {12.0f, 0.4f}, {10.0f, 0.4f}, {0.5f, 0.4f}};
    // The scale is the rate over 30, held between the floor and 1: 24 / 30 is 0.8 and 18 / 30 is
    // 0.6. 10 / 30 would be 0.33 and is raised to the 0.4 floor of a ratio of 3, and 29.2 still
    // counts as full.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_FLOAT_EQ(ScreenOptimizer::ScaleForRate(c.rate, 3.0f), c.scale);
    }
}

TEST_F(ScreenOptimizerTest, TheLowestScaleFollowsThePixelDensity) {
    struct Case {
        float ratio;
        float lowest;
    };
    // About one rendered pixel per point; never coarser than 0.75 on a screen of big pixels,
    // never finer a floor than 0.4 on a dense one. Broken ratios count as 1.
    const Case cases[] = {{1.0f, 0.75f}, {1.25f, 0.75f}, {1.5f, 2.0f / 3.0f}, {2.0f, 0.5f},
                          {2.5f, 0.4f},  {3.0f, 0.4f},   {4.0f, 0.4f},        {0.5f, 0.75f},
                          {0.0f, 0.75f}, {-2.0f, 0.75f}, {NAN, 0.75f},        {INFINITY, 0.75f}};
    // The floor is 1 / ratio held between 0.4 and 0.75: 1 / 1.5 is 0.667 and stays, 1 / 1.25 is
    // 0.8 and drops to 0.75, 1 / 4 is 0.25 and rises to 0.4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_FLOAT_EQ(ScreenOptimizer::LowestScale(c.ratio), c.lowest);
        // The measured change of a very poor rate stops there; a good one is left alone.
        EXPECT_FLOAT_EQ(ScreenOptimizer::ScaleForRate(1.0f, c.ratio), c.lowest);
        EXPECT_FLOAT_EQ(ScreenOptimizer::ScaleForRate(60.0f, c.ratio), 1.0f);
    }
    // 18 / 30 is 0.6, over the floor of 0.5 for a ratio of 2, so the floor does not come into
    // play.
    EXPECT_FLOAT_EQ(ScreenOptimizer::ScaleForRate(18.0f, 2.0f), 0.6f);  // above the floor
}

TEST_F(ScreenOptimizerTest, ThePoorRateChangeStopsAtTheScreensLowestScale) {
    struct Case {
        float ratio;
        Resolution expected;
    };
    // At 10 fps the rate alone asks for a third, below every floor here, so the floor decides:
    // 0.75, 0.5 and 0.4 of 1080x1920.
    const Case cases[] = {{1.0f, {810, 1440}}, {2.0f, {540, 960}}, {3.0f, {432, 768}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        Place(1080, 1920);
        // Set after Place, which starts a new engine, and before any frame is measured.
        platform().SetDevicePixelRatio(c.ratio);
        optimizer->CheckFPS();
        RunAt(1.0 / 10, 3.5);
        EXPECT_EQ(requests(), Resolutions{c.expected});
    }
}

TEST_F(ScreenOptimizerTest, ArmedCheckRequestsTheScaledScreenOnce) {
    struct Case {
        const char* name;
        int width, height;
        double frameSeconds;
        // Presets the smoothed frame time. From 0 the estimate nears the true rate from above;
        // started at 1/24 it is 24 from the first frame, which the 80 % case needs for an exact
        // size.
        float startDeltaTime;  // what the scene sets; 0 when it sets nothing
        Resolution expected;
    };
    // Sizes round up: 40 % of 1081 is 432.4 and gives 433, and 40 % of 1921 is 768.4 and gives
    // 769.
    const Case cases[] = {
        {"60 fps keeps the size", 1080, 1920, 1.0 / 60, 0.0f, {1080, 1920}},
        {"10 fps gives 40 %", 1080, 1920, 1.0 / 10, 0.0f, {432, 768}},
        {"40 % rounds up", 1081, 1921, 1.0 / 10, 0.0f, {433, 769}},
        {"24 fps gives 80 %", 1080, 1920, 1.0 / 24, 1.0f / 24, {864, 1536}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.width, c.height);
        optimizer->deltaTime = c.startDeltaTime;
        optimizer->CheckFPS();
        RunAt(c.frameSeconds, 2.8);
        EXPECT_TRUE(requests().empty());  // the timer has not reached three seconds
        RunAt(c.frameSeconds, 1.0);
        EXPECT_EQ(requests(), Resolutions{c.expected});
        EXPECT_TRUE(optimizer->changedForGood);
        EXPECT_FALSE(optimizer->checkFPS);
        // Another full three seconds pass, enough for a second measurement if the check were still
        // armed.
        RunAt(c.frameSeconds, 3.0);
        EXPECT_EQ(requests().size(), 1u);  // changed for good
    }
}

TEST_F(ScreenOptimizerTest, CheckFPSArmsOnlyOnItsFirstCall) {
    Place(1080, 1920);
    optimizer->CheckFPS();
    optimizer->CheckFPS();  // before the change
    RunAt(1.0 / 10, 3.5);
    ASSERT_EQ(requests().size(), 1u);
    // Once the change is made, a further call must not arm the check again; the 4 seconds after it
    // would be long enough to show a second request.
    optimizer->CheckFPS();  // after it
    EXPECT_FALSE(optimizer->checkFPS);
    RunAt(1.0 / 10, 4.0);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(ScreenOptimizerTest, CheckArmedAfterThreeSecondsCompletesOnItsFirstFrame) {
    Place(1080, 1920);
    // The timer runs although nothing is armed, so by the time CheckFPS is called it is already
    // past three seconds and the next frame decides.
    RunAt(1.0 / 60, 4.0);
    EXPECT_TRUE(requests().empty());  // measuring only
    optimizer->CheckFPS();
    engine().RunFrame(1.0 / 60);
    EXPECT_EQ(requests(), (Resolutions{{1080, 1920}}));
    // The average rests on a single sample here, so the sum equals the current estimate.
    EXPECT_EQ(optimizer->rateCount, 1);
    EXPECT_FLOAT_EQ(optimizer->rateSum, optimizer->fps);
}

TEST_F(ScreenOptimizerTest, SmoothedEstimateStartsTenTimesTooHighAndFalls) {
    Place(1080, 1920);
    engine().RunFrame(1.0 / 60);
    // Each frame moves the smoothed frame time a tenth of the way to the real one. From 0 the
    // first step gives 1/600 of a second, read as 600 fps; about 120 frames later the error is too
    // small to notice.
    EXPECT_NEAR(optimizer->fps, 600.0f, 0.01f);
    RunAt(1.0 / 60, 2.0);
    EXPECT_NEAR(optimizer->fps, 60.0f, 0.01f);
    EXPECT_NEAR(optimizer->t, 2.0f + 1.0f / 60, 1e-4f);
}

TEST_F(ScreenOptimizerTest, LabelsShowTheRateAndTheResolutions) {
    Place(1080, 1920, true);
    optimizer->deltaTime = 0.25f;  // settled from the start: every estimate is exactly 4
    engine().RunFrame(0.25);
    EXPECT_EQ(Text(optimizer->reso), "Resolution\n1080x1920");
    EXPECT_EQ(Text(optimizer->fpsText), "FPS: 4");
    // The average and the new size stay blank until an armed check has finished.
    EXPECT_EQ(Text(optimizer->avgFpsText), "");
    EXPECT_EQ(Text(optimizer->resoAfter), "");
    optimizer->CheckFPS();
    // With the frame above this makes 3.25 seconds, past the timer. A rate of 4 is far below the
    // floor, so the result is 40 % of the screen.
    RunAt(0.25, 3.0);
    EXPECT_EQ(Text(optimizer->avgFpsText), "AVGFPS:\n4");
    EXPECT_EQ(Text(optimizer->resoAfter), "ResoAfter\n432x768");  // as the screen reports it
}

TEST_F(ScreenOptimizerTest, WorksTheSameWithoutLabels) {
    Place(1080, 1920);
    optimizer->CheckFPS();
    RunAt(1.0 / 10, 3.5);
    // A fixed step still works after the measured change has been used up, and is taken from
    // 1080x1920, not from the reduced 432x768.
    optimizer->ChangeResolution50();
    EXPECT_EQ(requests(), (Resolutions{{432, 768}, {540, 960}}));
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(ScreenOptimizerTest, FixedStepsScaleTheFirstScreenAndNameTheirStep) {
    struct Case {
        void (ScreenOptimizer::*step)();
        int width, height;
        Resolution expected;
        const char* shown;
    };
    // Odd sizes round up here too: 75 % of 1081 is 810.75 and gives 811, and half of 1921 is 960.5
    // and gives 961.
    const Case cases[] = {
        {&ScreenOptimizer::ChangeResolutionTo75, 1080, 1920, {810, 1440}, "810x1440\n75%"},
        {&ScreenOptimizer::ChangeResolution50, 1080, 1920, {540, 960}, "540x960\n50%"},
        {&ScreenOptimizer::ChangeResolutionNormal, 1080, 1920, {1080, 1920}, "1080x1920\n100%"},
        {&ScreenOptimizer::ChangeResolutionTo75, 1081, 1921, {811, 1441}, "811x1441\n75%"},
        {&ScreenOptimizer::ChangeResolution50, 1081, 1921, {541, 961}, "541x961\n50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Place(c.width, c.height, true);
        engine().RunFrame(1.0 / 60);
        ScreenOptimizer& target = *optimizer;
        (target.*c.step)();
        EXPECT_EQ(requests(), Resolutions{c.expected});
        EXPECT_EQ(Text(optimizer->resoAfter), std::string("ResoAfter\n") + c.shown);
        EXPECT_FALSE(optimizer->checkFPS);  // the measurement is left as it was
        EXPECT_FALSE(optimizer->changedForGood);
    }
}

TEST_F(ScreenOptimizerTest, FixedStepsStayRelativeToTheFirstScreenAfterAChange) {
    Place(1080, 1920);
    engine().RunFrame(1.0 / 60);
    optimizer->ChangeResolution50();
    optimizer->ChangeResolutionTo75();  // 75 % of the first screen, not of the halved one
    optimizer->ChangeResolutionNormal();
    EXPECT_EQ(requests(), (Resolutions{{540, 960}, {810, 1440}, {1080, 1920}}));
}

TEST_F(ScreenOptimizerTest, AfterTheScreenTurnsSizesAreOfTheTurnedScreen) {
    struct Case {
        const char* what;
        bool measured;  // the measured change at 10 fps, or the 50 % step
        Resolution expected;
    };
    const Case cases[] = {
        {"the 50 % step", false, {960, 540}},
        {"the measured change", true, {768, 432}},  // 10 fps: 40 %
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(1080, 1920, true);
        engine().RunFrame(1.0 / 60);
        // The check is armed before the turn, so the measurement spans it and must still end with
        // a size taken from the turned screen.
        if (c.measured) optimizer->CheckFPS();
        ASSERT_TRUE(platform().Resize(1920, 1080));
        // This frame lets the optimizer notice the new size, as its label then shows.
        engine().RunFrame(1.0 / 60);
        EXPECT_EQ(Text(optimizer->reso), "Resolution\n1920x1080");
        if (c.measured)
            RunAt(1.0 / 10, 3.5);
        else
            optimizer->ChangeResolution50();
        EXPECT_EQ(requests(), Resolutions{c.expected});
    }
}

TEST_F(ScreenOptimizerTest, PausedGameShowsASaturatedRateAndHoldsTheTimer) {
    Place(1080, 1920, true);
    // At time scale 0 each frame lasts 0 scaled seconds. The rate has no finite value and its
    // label shows the largest int, while the timer gains nothing over 5 real seconds.
    engine().clock().SetTimeScale(0.0f);
    optimizer->CheckFPS();
    RunAt(1.0 / 60, 5.0);
    EXPECT_EQ(Text(optimizer->fpsText), "FPS: 2147483647");  // a frame time of 0
    EXPECT_FLOAT_EQ(optimizer->t, 0.0f);
    EXPECT_TRUE(requests().empty());
    engine().clock().SetTimeScale(1.0f);
    // The timer starts from 0 once the game resumes, so it needs its full three seconds now.
    RunAt(1.0 / 60, 3.1);
    EXPECT_EQ(requests(), (Resolutions{{1080, 1920}}));
}

TEST_F(ScreenOptimizerTest, CeilToIntRoundsUpAndSaturates) {
    struct Case {
        float value;
        int expected;
    };
    // Converting a float outside the range of int is undefined in C++, so large values must stop
    // at the limits and NaN needs an answer of its own, 0. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {{59.2f, 60},
                          {60.0f, 60},
                          {-0.5f, 0},
                          {3e9f, 2147483647},
                          {-3e9f, -2147483647 - 1},
                          {std::numeric_limits<float>::infinity(), 2147483647},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ScreenOptimizer::CeilToInt(c.value), c.expected);
    }
}

TEST_F(ScreenOptimizerTest, GameSceneLinksItAndItsStepsAreCallableByName) {
    LoadScene();
    // The manager refers to the object, not to the component, so the optimizer is looked up on it.
    engine::Object* linked = manager().optimizer.get();
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(linked->GetComponent<ScreenOptimizer>(), nullptr);
    engine().RunFrame(1.0 / 60);
    const std::string names[] = {
        "ScreenOptimizer.ChangeResolution50", "ScreenOptimizer.ChangeResolutionTo75",
        "ScreenOptimizer.ChangeResolutionNormal", "ScreenOptimizer.CheckFPS"};
    for (const std::string& name : names) {
        engine::OperationResult result;
        std::string error;
        EXPECT_TRUE(engine::Operations::Global().Call(name, scene(), nullptr, {}, result, error))
            << name << ": " << error;
    }
    // The three steps made their requests in the order of the names. CheckFPS only arms the
    // measurement and adds no request, so its effect is checked through the flag.
    EXPECT_EQ(requests(), (Resolutions{{540, 960}, {810, 1440}, {1080, 1920}}));
    EXPECT_TRUE(linked->GetComponent<ScreenOptimizer>()->checkFPS);
}

}  // namespace
}  // namespace game::test
