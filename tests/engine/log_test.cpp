/*
 * Checks the log functions: which sinks receive a message, what reaches stderr, and how adding or
 * removing sinks during a call behaves. Sinks and console settings belong to the program, not to a
 * test, so the fixture switches the console off before each test and puts the settings back
 * afterwards. Sinks are registered through Collect or Track, which remember the ids for removal.
 * The console tests switch the output on again and capture stderr.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Message {
    LogLevel level;
    std::string text;
    bool operator==(const Message&) const = default;
};

// Console off, and every sink added through the fixture removed again afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { SetConsoleLogEnabled(false); }
    // The sinks hold references to locals of the test body, which are gone by now, so they must be
    // removed before anything else logs. Ids that a test already removed are passed again, which
    // is harmless.
    void TearDown() override {
        for (int id : ids_)
            RemoveLogSink(id);
        SetConsoleLogEnabled(true);
        SetConsoleLogLevel(LogLevel::Info);
    }

    int Collect(std::vector<Message>& into) {
        // The text arrives as a view, so it is copied into the message. The vector is held by
        // reference and must live until the test's last log call.
        return Track(AddLogSink([&into](LogLevel level, std::string_view text) {
            into.push_back({level, std::string(text)});
        }));
    }
    int Track(int id) {
        ids_.push_back(id);
        return id;
    }

private:
    std::vector<int> ids_;
};

TEST_F(LogTest, SinksReceiveEveryLevelWithItsText) {
    std::vector<Message> got;
    Collect(got);
    LogInfo("one");
    LogWarning("two");
    LogError("three");
    Log(LogLevel::Warning, "four");
    const std::vector<Message> expected = {{LogLevel::Info, "one"},
                                           {LogLevel::Warning, "two"},
                                           {LogLevel::Error, "three"},
                                           {LogLevel::Warning, "four"}};
    EXPECT_EQ(got, expected);
}

TEST_F(LogTest, RemovedSinkGetsNothingAndUnknownIdsAreIgnored) {
    std::vector<Message> kept, removed;
    Collect(kept);
    const int id = Collect(removed);
    RemoveLogSink(id);
    // A second removal and an id that was not handed out must both leave the remaining sink in
    // place.
    RemoveLogSink(id);
    RemoveLogSink(987654);
    LogError("after");
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(kept.size(), 1u);
    // An empty sink is not registered and yields 0.
    EXPECT_EQ(AddLogSink(nullptr), 0);
}

TEST_F(LogTest, SinkMayRemoveItselfOrALaterSinkDuringACall) {
    int selfCalls = 0;
    int laterCalls = 0;
    int selfId = 0;
    int laterId = 0;
    selfId = Track(AddLogSink([&](LogLevel, std::string_view) {
        ++selfCalls;
        // The id is known only after AddLogSink returns, so the lambda reads it through a
        // reference when it runs.
        RemoveLogSink(selfId);
        RemoveLogSink(laterId);
    }));
    laterId = Track(AddLogSink([&](LogLevel, std::string_view) { ++laterCalls; }));
    std::vector<Message> last;
    Collect(last);

    LogInfo("first");
    LogInfo("second");
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0);  // removed before its turn in the same message
    EXPECT_EQ(last.size(), 2u);
}

TEST_F(LogTest, SinkAddedDuringACallSeesOnlyLaterMessages) {
    std::vector<Message> late;
    bool added = false;
    Track(AddLogSink([&](LogLevel, std::string_view) {
        // Without this guard the second message would register another sink on the same vector.
        if (added) return;
        added = true;
        Collect(late);
    }));
    LogInfo("first");
    LogInfo("second");
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].text, "second");
}

struct ConsoleCase {
    LogLevel minimum;
    LogLevel level;
    const char* expected;  // what stderr shows
};

class ConsoleLogTest : public LogTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleLogTest, PrintsPrefixedLinesAtOrAboveTheMinimum) {
    const ConsoleCase& c = GetParam();
    // SetUp switched the console off. TearDown restores the Info minimum that the next line
    // changes.
    SetConsoleLogEnabled(true);
    SetConsoleLogLevel(c.minimum);
    ::testing::internal::CaptureStderr();
    Log(c.level, "ball out");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ConsoleLogTest,
    ::testing::Values(ConsoleCase{LogLevel::Info, LogLevel::Info, "info: ball out\n"},
                      ConsoleCase{LogLevel::Info, LogLevel::Warning, "warning: ball out\n"},
                      ConsoleCase{LogLevel::Info, LogLevel::Error, "error: ball out\n"},
                      ConsoleCase{LogLevel::Warning, LogLevel::Info, ""},
                      ConsoleCase{LogLevel::Warning, LogLevel::Warning, "warning: ball out\n"},
                      ConsoleCase{LogLevel::Error, LogLevel::Warning, ""},
                      ConsoleCase{LogLevel::Error, LogLevel::Error, "error: ball out\n"}));

TEST_F(LogTest, DisabledConsolePrintsNothingButSinksStillReceive) {
    std::vector<Message> got;
    Collect(got);
    ::testing::internal::CaptureStderr();
    LogError("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(got.size(), 1u);
}

}  // namespace
}  // namespace engine
