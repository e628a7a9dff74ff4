// The frame loop: the order of its stages, the clocks, the fixed physics steps, and which engine
// is current.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Notes each of the frame's system calls in the shared log.
class RecordingSystem : public System {
public:
    // Only the address is kept, so the log must outlive the system.
    explicit RecordingSystem(CallLog& log) : log_(&log) {}
    void FixedStep(float dt) override {
        // The step handed over is the fixed one, however long the frame was.
        EXPECT_FLOAT_EQ(dt, Clock::kFixedStep);
        log_->Add("system", "step");
    }
    void LateFrame() override { log_->Add("system", "late"); }
    void Draw() override { log_->Add("system", "draw"); }

private:
    CallLog* log_;
};

// The wait comes before the entry, so starting the routine logs nothing by itself. The coroutine
// keeps only a reference to the log, which must outlive it.
Routine EveryPhysicsStep(CallLog& log) {
    for (;;) {
        co_await NextPhysicsStep();
        log.Add("routine", "step");
    }
}

// Built like EveryPhysicsStep but woken once a frame, which shows in the log where routines run
// between the updates and the late stage.
Routine EveryFrame(CallLog& log) {
    for (;;) {
        co_await NextFrame();
        log.Add("routine", "frame");
    }
}

using FrameTest = EngineFixture;

TEST_F(FrameTest, StagesRunInTheDocumentedOrder) {
    engine.AddSystem<RecordingSystem>(log);
    Recorder& a = MakeRecorded("A");
    Recorder& doomed = MakeRecorded("Doomed");
    a.StartRoutine(EveryPhysicsStep(log));
    a.StartRoutine(EveryFrame(log));
    Frames();  // first frame: no physics step yet at 1/60 s, every start call
    log.Take();

    MakeRecorded("New");
    // Doomed gets no update in the coming frame, but its disable and destroy calls wait until
    // after the late stage and come before drawing.
    scene.Destroy(doomed);
    // Drops whatever making New and destroying Doomed logged at once, so that only the calls made
    // by the frame itself are compared.
    log.Take();
    // The two frames together make 0.033 s, enough for one physics step of 0.02 s, so one step
    // leads the list.
    Frames();
    EXPECT_THAT(log.Take(), ElementsAre("system.step", "routine.step", "New.start", "A.update",
                                        "New.update", "routine.frame", "system.late",
                                        "Doomed.disable", "Doomed.destroy", "system.draw"));
}

TEST_F(FrameTest, ClocksAdvanceByRealAndScaledTime) {
    Clock& clock = engine.clock();
    // Two frames at full speed and one at half speed give 0.3 s of real time but 0.1 + 0.1 + 0.05
    // = 0.25 s of scaled time.
    Frames(2, 0.1);
    clock.SetTimeScale(0.5f);
    Frames(1, 0.1);

    EXPECT_EQ(clock.frameCount(), 3u);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.05f);
    EXPECT_NEAR(clock.realtime(), 0.3, 1e-9);
    EXPECT_NEAR(clock.time(), 0.25, 1e-9);
}

TEST_F(FrameTest, UnusableFrameTimeCountsAsZero) {
    for (double delta :
         {-0.5, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(delta);
        Engine local;
        local.RunFrame(kFrame);
        // The bad frame is still counted as a frame but adds nothing to either clock, so the times
        // below are those of the first frame alone.
        local.RunFrame(delta);
        EXPECT_EQ(local.clock().frameCount(), 2u);
        EXPECT_EQ(local.clock().deltaTime(), 0.0f);
        EXPECT_NEAR(local.clock().realtime(), kFrame, 1e-12);
        EXPECT_NEAR(local.clock().time(), kFrame, 1e-12);
        EXPECT_EQ(local.clock().physicsStepCount(), 0u);
        // Nothing is left poisoned: the next frames step as usual.
        for (int i = 0; i < 6; ++i)
            local.RunFrame(kFrame);
        // Seven usable frames of 1/60 s make about 0.117 s, which holds five whole steps of 0.02
        // s.
        EXPECT_EQ(local.clock().physicsStepCount(), 5u);
    }
}

TEST_F(FrameTest, TimeScaleMustBeAFiniteNonNegativeNumber) {
    struct Case {
        float scale;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {0.0f, true},
        {0.25f, true},
        {3.0f, true},
        {-1.0f, false},
        {-1e-6f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Clock clock;
        // A known scale is set first, so that a refused value can be seen to leave it as it was.
        // The messages are then cleared to count only the warning from the value under test.
        clock.SetTimeScale(0.5f);
        captured.messages.clear();
        clock.SetTimeScale(c.scale);
        EXPECT_EQ(clock.timeScale(), c.accepted ? c.scale : 0.5f);
        EXPECT_EQ(captured.messages.size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(FrameTest, PhysicsStepsFollowTheScaledTime) {
    struct Case {
        const char* what;
        std::vector<double> deltas;  // one frame each, repeated `repeat` times
        int repeat;
        float timeScale;
        uint64_t steps;
    };
    // Several totals land right on a step, such as six frames of 1/60 s making 0.1 s, so rounding
    // in the sum must not cost a step. The one-second frame would need 50 steps and is cut to the
    // limit; the short frame after it adds none, which shows the rest was thrown away.
    const std::vector<Case> cases = {
        {"60 fps: five steps every six frames", {1.0 / 60.0}, 6, 1.0f, 5},
        {"60 fps for ten seconds", {1.0 / 60.0}, 600, 1.0f, 500},
        {"30 fps", {1.0 / 30.0}, 3, 1.0f, 5},
        {"144 fps for a second", {1.0 / 144.0}, 144, 1.0f, 50},
        {"frames of exactly one step", {0.02}, 10, 1.0f, 10},
        {"half speed", {1.0 / 60.0}, 12, 0.5f, 5},
        {"paused", {1.0 / 60.0}, 60, 0.0f, 0},
        {"a long frame takes a bounded number", {1.0}, 1, 1.0f, Engine::kMaxStepsPerFrame},
        {"the backlog of a long frame is dropped",
         {1.0, 1.0 / 60.0},
         1,
         1.0f,
         Engine::kMaxStepsPerFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        local.clock().SetTimeScale(c.timeScale);
        for (int i = 0; i < c.repeat; ++i) {
            for (double delta : c.deltas)
                local.RunFrame(delta);
        }
        EXPECT_EQ(local.clock().physicsStepCount(), c.steps);
    }
}

TEST_F(FrameTest, CurrentEngineIsTheNewestOneStillAlive) {
    EXPECT_EQ(Engine::Current(), &engine);
    {
        Engine inner;
        EXPECT_EQ(Engine::Current(), &inner);
        // The generation tells one engine from another even though both are alive at the same
        // time.
        EXPECT_NE(inner.generation(), engine.generation());
    }
    EXPECT_EQ(Engine::Current(), &engine);
}

// Ending the older engine must not change which one is current. When the newer one ends too, the
// current engine must be the fixture's and not the one already gone.
TEST_F(FrameTest, CurrentEngineSurvivesEnginesEndingOutOfOrder) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    first.reset();
    EXPECT_EQ(Engine::Current(), second.get());
    second.reset();
    EXPECT_EQ(Engine::Current(), &engine);
}

}  // namespace
}  // namespace engine::test
