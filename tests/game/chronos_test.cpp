// Delayed actions: scaled against real-time delays, their order, and the runner's own object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/chronos.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Schedules named callbacks through the static Chronos calls, steps the engine by whole frames and
// compares the names collected in ran with the expected sequence. A frame is a sixtieth of a
// second, so the timing checks sit a frame or more to either side of the moment a delay ends.
class ChronosTest : public GameFixture {
protected:
    // The closure copies the name but holds a pointer to the fixture, so it may run long after
    // Note returns but not after the test object is gone.
    std::function<void()> Note(std::string name) {
        return [this, name] { ran.push_back(name); };
    }
    std::vector<std::string> ran;
};

TEST_F(ChronosTest, RealTimeActionsRunInTheOrderTheirDelaysEnd) {
    Chronos::WaitOnRealtimeSecond(Note("half"), 0.5f);
    Chronos::WaitOnRealtimeSecond(Note("tenth"), 0.1f);
    RunFrames(5);
    EXPECT_TRUE(ran.empty());
    RunFrames(3);  // 0.133 s
    EXPECT_EQ(ran, (std::vector<std::string>{"tenth"}));
    RunFrames(25);  // 0.55 s
    EXPECT_EQ(ran, (std::vector<std::string>{"tenth", "half"}));
    RunFrames(60);
    EXPECT_EQ(ran.size(), 2u);  // each runs once
}

TEST_F(ChronosTest, ZeroDelayRunsOnTheNextFrame) {
    Chronos::WaitOnSecond(Note("scaled"), 0.0f);
    Chronos::WaitOnRealtimeSecond(Note("real"), 0.0f);
    EXPECT_TRUE(ran.empty());
    RunFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"scaled", "real"}));
}

TEST_F(ChronosTest, PausedTimeHoldsScaledActionsOnly) {
    engine().clock().SetTimeScale(0.0f);
    Chronos::WaitOnSecond(Note("scaled"), 0.1f);
    Chronos::WaitOnRealtimeSecond(Note("real"), 0.1f);
    // Two seconds of real time, twenty times the delay, and still the scaled action must not move.
    RunFrames(120);
    EXPECT_EQ(ran, (std::vector<std::string>{"real"}));
    engine().clock().SetTimeScale(1.0f);
    RunFrames(5);
    EXPECT_EQ(ran.size(), 1u);  // the 0.1 s starts counting only once time runs
    RunFrames(3);
    EXPECT_EQ(ran, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(ChronosTest, MakesOneHiddenRunnerObject) {
    // The first wait creates the runner; the later ones have to reuse it, which the object count
    // of one shows.
    EXPECT_EQ(Chronos::instance(), nullptr);
    Chronos::WaitOnSecond(Note("a"), 0.2f);
    Chronos::WaitOnRealtimeSecond(Note("b"), 0.1f);
    Chronos::WaitOnSecond(Note("c"), 0.0f);
    ASSERT_NE(Chronos::instance(), nullptr);
    engine::Object& runner = Chronos::instance()->object();
    EXPECT_EQ(runner.name(), "[UTILITY]Chronos");
    EXPECT_TRUE(runner.hidden());
    EXPECT_FALSE(runner.survivesSceneChange());
    EXPECT_EQ(scene().ObjectCount(), 1u);
    RunFrames(20);
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(scene().ObjectCount(), 1u);
}

TEST_F(ChronosTest, InitDoneOnlyOnceAnActionHasRun) {
    // 0.05 s is three frames: the flag is still false after one and true after four, so scheduling
    // alone does not set it.
    Chronos::WaitOnSecond(Note("a"), 0.05f);
    EXPECT_FALSE(Chronos::chronosInit());
    RunFrames(1);
    EXPECT_FALSE(Chronos::chronosInit());
    RunFrames(3);
    EXPECT_TRUE(Chronos::chronosInit());
}

TEST_F(ChronosTest, ASecondRunnerRemovesItself) {
    Chronos::WaitOnSecond(Note("a"), 0.0f);
    Chronos* runner = Chronos::instance();
    engine::Object& extra = scene().CreateObject("extra");
    extra.AddComponent<Chronos>();
    // The whole extra object goes, not just its component, so the reference must not be used after
    // this frame.
    RunFrames(1);
    EXPECT_EQ(Chronos::instance(), runner);
    EXPECT_EQ(scene().ObjectCount(), 1u);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(ChronosTest, PendingActionsDieWithTheRunner) {
    Chronos::WaitOnSecond(Note("lost"), 0.1f);
    scene().Destroy(Chronos::instance()->object());
    RunFrames(1);
    EXPECT_EQ(Chronos::instance(), nullptr);
    // The next use makes a new runner.
    Chronos::WaitOnSecond(Note("kept"), 0.0f);
    // Half a second is well past the lost action's 0.1 s, so it would show up here if the new
    // runner had inherited it.
    RunFrames(30);
    EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace game::test
