// Bool and double preferences (PrefsExt, and Brix's identical bool operations) and Brix's
// debug-gated logging.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/core/brix.h"
#include "game/core/prefs_ext.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using PrefsTest = GameFixture;

// Brix carries the same bool operations as PrefsExt; each case runs through both.
struct BoolApi {
    const char* name;
    void (*set)(std::string_view, bool);
    bool (*get)(std::string_view);
    // GetBool is overloaded; the signatures of these two pointers decide which overload each table
    // entry takes, though both are written the same.
    bool (*getOr)(std::string_view, bool);
};
const BoolApi kBoolApis[] = {
    {"PrefsExt", &PrefsExt::SetBool, &PrefsExt::GetBool, &PrefsExt::GetBool},
    {"Brix", &Brix::SetBool, &Brix::GetBool, &Brix::GetBool},
};

TEST_F(PrefsTest, BoolsAreStoredAsOneOrZero) {
    for (const BoolApi& api : kBoolApis) {
        SCOPED_TRACE(api.name);
        api.set("on", true);
        api.set("off", false);
        // The -1 default tells a missing key from a stored 0.
        EXPECT_EQ(store().GetInt("on", -1), 1);
        EXPECT_EQ(store().GetInt("off", -1), 0);
        EXPECT_TRUE(api.get("on"));
        EXPECT_FALSE(api.get("off"));
    }
}

// True means exactly the integer 1, not merely nonzero: 2 and -1 read false, and so does the text
// "1".
TEST_F(PrefsTest, OnlyTheIntegerOneReadsTrue) {
    store().SetInt("two", 2);
    store().SetInt("minus", -1);
    store().SetString("text", "1");
    for (const BoolApi& api : kBoolApis) {
        SCOPED_TRACE(api.name);
        for (const char* key : {"two", "minus", "text"}) {
            EXPECT_FALSE(api.get(key)) << key;
            EXPECT_FALSE(api.getOr(key, true)) << key;  // the key exists: no default
        }
    }
}

TEST_F(PrefsTest, MissingBoolReadsFalseOrTheDefault) {
    for (const BoolApi& api : kBoolApis) {
        SCOPED_TRACE(api.name);
        EXPECT_FALSE(api.get("missing"));
        EXPECT_TRUE(api.getOr("missing", true));
        EXPECT_FALSE(api.getOr("missing", false));
    }
    // Reading with a default must not write that default to the store.
    EXPECT_FALSE(store().HasKey("missing"));
}

TEST_F(PrefsTest, GetDoubleOfMissingOrEmptyKeys) {
    EXPECT_EQ(PrefsExt::GetDouble("missing", 2.5), 2.5);
    EXPECT_EQ(PrefsExt::GetDouble("missing"), 0.0);
    store().SetString("empty", "");
    // The key exists, so the 2.5 default is not used; and unlike unparsable text, this zero comes
    // without a warning.
    EXPECT_EQ(PrefsExt::GetDouble("empty", 2.5), 0.0);
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(PrefsTest, DoubleStoredAsTextReadsBack) {
    PrefsExt::SetDouble("speed", 0.1);
    EXPECT_EQ(store().GetString("speed"), "0.1");
    // Exact equality on purpose: a value narrowed to float on the way would come back as about
    // 0.100000001. The 9.0 default would show that the key was not found.
    EXPECT_EQ(PrefsExt::GetDouble("speed", 9.0), 0.1);
}

TEST_F(PrefsTest, TextThatIsNotANumberReadsZeroWithAWarning) {
    // The whole text has to be a number: "1.5x" does not give 1.5, a comma is no decimal point,
    // and neither a leading space nor a sign without digits is accepted. One leading plus is fine,
    // as the last check shows.
    for (const char* text : {"abc", "1.5x", "1,5", " 2", "+", "--1"}) {
        SCOPED_TRACE(text);
        log.Clear();
        EXPECT_EQ(PrefsExt::StringToDouble(text), 0.0);
        EXPECT_EQ(log.Warnings(), 1);
    }
    EXPECT_EQ(PrefsExt::StringToDouble("+2.5"), 2.5);
}

// Shortest text that parses back to the very same double, with a dot.
TEST(DoubleToString, ShortestRoundTrip) {
    struct Case {
        double value;
        const char* text;  // null: only the round trip is checked
    };
    // The extremes matter here: 5e-324 is the smallest positive double and max the largest finite
    // one, while 1/3 needs sixteen digits to come back unchanged.
    const Case cases[] = {
        {0.1, "0.1"},
        {2.5, "2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e+300"},
        {-0.0, "-0"},
        {5e-324, "5e-324"},
        {123456789.0, "123456789"},
        {std::numeric_limits<double>::max(), nullptr},
        {-7.25, "-7.25"},
    };
    for (const Case& c : cases) {
        const std::string text = PrefsExt::DoubleToString(c.value);
        SCOPED_TRACE(text);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        }
        const double back = PrefsExt::StringToDouble(text);
        EXPECT_EQ(back, c.value);
        // -0.0 == 0.0 holds, so only the sign bit shows that "-0" kept its sign.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

// Counts how often its text is built.
struct Costly {
    // Points at the test's own counter, since the operator below gets a const object and could not
    // change a plain member.
    int* built;
};
// In the same namespace as Costly, so argument-dependent lookup finds it from Brix's logging code.
std::ostream& operator<<(std::ostream& out, const Costly& value) {
    ++*value.built;
    return out << "costly";
}

class BrixLogTest : public ::testing::Test {
protected:
    // Restores the shared flag, which DebugLoggingOffBuildsNoText requires to be off when it
    // starts.
    void TearDown() override { Brix::isDebugBuild = false; }
    LogCapture log;
};

// An empty log alone would not show that formatting was skipped; the counter does, since it rises
// whenever a Costly is streamed.
TEST_F(BrixLogTest, DebugLoggingOffBuildsNoText) {
    ASSERT_FALSE(Brix::isDebugBuild);  // the game never switches it on
    int built = 0;
    Brix::Log(Costly{&built});
    Brix::LogWarning(Costly{&built});
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(BrixLogTest, DebugLoggingOnWritesAtTheRightLevels) {
    Brix::isDebugBuild = true;
    int built = 0;
    Brix::Log(Costly{&built});
    Brix::LogWarning(std::string("path ") + "Stage7");
    // Only Log was given a Costly, so 1 means its text was built once, not once per check or
    // output.
    EXPECT_EQ(built, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "costly"), 1);
    EXPECT_EQ(log.Warnings("path Stage7"), 1);
}

// The debug flag stays off here, yet both errors are written; the plain int shows that values
// other than text are accepted.
TEST_F(BrixLogTest, LogErrorAlwaysWrites) {
    int built = 0;
    Brix::LogError(Costly{&built});
    Brix::LogError(42);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(log.Errors("costly"), 1);
    EXPECT_EQ(log.Errors("42"), 1);
}

}  // namespace
}  // namespace game::test
