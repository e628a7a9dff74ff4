/*
 * Checks how touches and back presses become the state a game frame sees. Most of it is a table:
 * the events of a frame are sent in order, BeginFrame is called, and the pointer is compared with
 * the expected row. State carries over from one frame to the next within a case, and each case
 * starts with a new Input. The tests after the table cover the moment at which events become
 * visible and the events that are refused.
 */
#include "engine/platform/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

enum class Op { Down, Move, Up, Back, MultiOff, LiftAll };

// The id and position have defaults so that events without a finger, such as Back or LiftAll, can
// be written with the operation alone.
struct Event {
    Op op;
    int id = 0;
    float x = 0;
};

// The pointer state expected after one frame.
struct Expected {
    // All three flags can be true in one frame, when one finger lifts and another press follows or
    // takes over. A tap that begins and ends within the frame sets the first and last but not
    // held.
    bool wentDown;
    bool held;
    bool wentUp;
    float x;
    int touches = -1;  // -1: not checked
};

struct Frame {
    std::vector<Event> events;
    Expected expected;
};

struct InputCase {
    const char* name;
    bool multiTouch;
    std::vector<Frame> frames;
};

// The y value is always twice x, so the table needs only one number and mixed-up axes would still
// be noticed. Each case returns, so none falls through to the next.
void Send(Input& input, const Event& e) {
    switch (e.op) {
        case Op::Down:
            return input.TouchBegan(e.id, e.x, 2 * e.x);
        case Op::Move:
            return input.TouchMoved(e.id, e.x, 2 * e.x);
        case Op::Up:
            return input.TouchEnded(e.id, e.x, 2 * e.x);
        case Op::Back:
            return input.BackPressed();
        case Op::MultiOff:
            return input.SetMultiTouchEnabled(false);
        case Op::LiftAll:
            return input.LiftAll();
    }
}

class InputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputTest, FramesMatchTheTable) {
    const InputCase& c = GetParam();
    Input input;
    input.SetMultiTouchEnabled(c.multiTouch);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        for (const Event& e : c.frames[i].events)
            Send(input, e);
        // The events must all be sent before this call, as it is what turns them into the pointer
        // state read below.
        input.BeginFrame();
        const Expected& want = c.frames[i].expected;
        const PointerFrame& got = input.Pointer();
        EXPECT_EQ(got.wentDown, want.wentDown);
        EXPECT_EQ(got.held, want.held);
        EXPECT_EQ(got.wentUp, want.wentUp);
        EXPECT_EQ(got.x, want.x);
        // This also holds in frames without a touch, because the pointer keeps its last position
        // after it is released.
        EXPECT_EQ(got.y, 2 * want.x);
        if (want.touches >= 0) {
            EXPECT_EQ(input.TouchCount(), want.touches);
        }
    }
}

const Event Down(int id, float x) {
    return {Op::Down, id, x};
}
const Event Move(int id, float x) {
    return {Op::Move, id, x};
}
const Event Up(int id, float x) {
    return {Op::Up, id, x};
}

// In the hand-over case finger 3 is the pointer at 10 while finger 4 waits and moves to 55 unseen.
// When 3 lifts, the same frame reports a release and a press, the pointer is held, and it jumps to
// 55. The count of touches stays at 1 with multi-touch off, since waiting fingers are not counted.
INSTANTIATE_TEST_SUITE_P(
    Pointer, InputTest,
    ::testing::Values(
        InputCase{"PressHoldRelease",
                  false,
                  {{{Down(0, 10)}, {true, true, false, 10}},
                   {{}, {false, true, false, 10}},
                   {{Move(0, 15), Move(0, 20)}, {false, true, false, 20}},
                   {{Up(0, 25)}, {false, false, true, 25}},
                   {{}, {false, false, false, 25}}}},
        InputCase{"TapWithinOneFrame",
                  false,
                  {{{Down(0, 10), Move(0, 12), Up(0, 14)}, {true, false, true, 14, 0}},
                   {{}, {false, false, false, 14}}}},
        InputCase{"ReleaseThenPressAgainInOneFrame",
                  false,
                  {{{Down(0, 10)}, {true, true, false, 10}},
                   {{Up(0, 11), Down(0, 30)}, {true, true, true, 30}}}},
        // The game plays with multi-touch off: a second finger waits, unseen, and takes over
        // where it is when the first lifts (a release and a press in one frame, still held).
        InputCase{"SingleTouchHandsThePointerToAWaitingFinger",
                  false,
                  {{{Down(3, 10), Down(4, 50), Move(4, 55)}, {true, true, false, 10, 1}},
                   {{Up(3, 12)}, {true, true, true, 55, 1}},
                   {{Move(4, 60)}, {false, true, false, 60, 1}},
                   {{Up(4, 61)}, {false, false, true, 61, 0}},
                   {{Down(5, 70)}, {true, true, false, 70, 1}}}},
        InputCase{"MultiTouchHandsThePointerOverToo",
                  true,
                  {{{Down(1, 10), Down(2, 50)}, {true, true, false, 10, 2}},
                   {{Move(2, 55), Up(1, 12)}, {true, true, true, 55, 1}},
                   {{Move(2, 60), Up(2, 61)}, {false, false, true, 61, 0}}}},
        // The finger down longest takes over; one that is not the pointer lifts unseen.
        InputCase{"TheOldestWaitingFingerTakesOver",
                  false,
                  {{{Down(1, 10), Down(2, 20), Down(3, 30)}, {true, true, false, 10, 1}},
                   {{Up(1, 11)}, {true, true, true, 20, 1}},
                   {{Up(3, 31)}, {false, true, false, 20, 1}},
                   {{Up(2, 21)}, {false, false, true, 21, 0}}}},
        // A finger that lifted before the pointer did is not handed anything.
        InputCase{"AFingerGoneBeforeThePointerLiftsTakesNothingOver",
                  false,
                  {{{Down(1, 10), Down(2, 20), Up(2, 21)}, {true, true, false, 10, 1}},
                   {{Up(1, 12)}, {false, false, true, 12, 0}}}},
        InputCase{"SwitchingMultiTouchOffDropsOtherFingers",
                  true,
                  {{{Down(1, 10), Down(2, 50)}, {true, true, false, 10, 2}},
                   {{{Op::MultiOff}, Up(2, 51)}, {false, true, false, 10, 1}}}},
        // A page sent to the background: every finger lifts, none is left to take over.
        InputCase{"LiftingAllEndsThePointerAndTheWaitingFingers",
                  false,
                  {{{Down(1, 10), Down(2, 20)}, {true, true, false, 10, 1}},
                   {{{Op::LiftAll}}, {false, false, true, 10, 0}},
                   {{Up(1, 11), Move(2, 21), Up(2, 22)}, {false, false, false, 10, 0}},
                   {{{Op::LiftAll}}, {false, false, false, 10, 0}}}},
        InputCase{"RepeatedDownAndUnknownUpAreIgnored",
                  false,
                  {{{Down(0, 10), Down(0, 20), Up(9, 30)}, {true, true, false, 10, 1}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second BeginFrame has no new events before it, so the back press is gone again: it lasts for
// one frame.
TEST(InputFrameTest, EventsShowOnlyAfterBeginFrame) {
    Input input;
    input.TouchBegan(0, 5, 5);
    input.BackPressed();
    EXPECT_FALSE(input.Pointer().wentDown);
    EXPECT_FALSE(input.BackPressedThisFrame());
    input.BeginFrame();
    EXPECT_TRUE(input.Pointer().wentDown);
    EXPECT_TRUE(input.BackPressedThisFrame());
    input.BeginFrame();
    EXPECT_FALSE(input.BackPressedThisFrame());
}

TEST(InputFrameTest, InvalidEventsAreDroppedWithAWarning) {
    SetConsoleLogEnabled(false);
    int warnings = 0;
    // The sink holds a reference to the local counter, so it must be removed before this test
    // returns.
    const int sink = AddLogSink(
        [&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int id;
        float x;
        float y;
    };
    // A negative id, or a coordinate in either direction that is not a finite number, makes the
    // whole event invalid.
    const Case cases[] = {{-1, 1, 1}, {0, nan, 1}, {0, 1, inf}, {0, -inf, 1}};
    for (const Case& c : cases) {
        Input input;
        input.TouchBegan(c.id, c.x, c.y);
        input.TouchMoved(c.id, c.x, c.y);
        input.TouchEnded(c.id, c.x, c.y);
        input.BeginFrame();
        EXPECT_FALSE(input.Pointer().wentDown);
        EXPECT_FALSE(input.Pointer().wentUp);
    }
    // Four cases with three calls each give 12, so each refused call warns once. The check does
    // not stop the test on failure, so the two lines below still run.
    EXPECT_EQ(warnings, 12);
    RemoveLogSink(sink);
    // The setting is shared by the whole process, so it is put back for the tests that follow.
    SetConsoleLogEnabled(true);
}

}  // namespace
}  // namespace engine
