// The window's command-line flags: sizes, fullscreen, frames and screenshot, what is left for
// the game, and the values refused.
#include "engine/backends/desktop/desktop_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using Args = std::vector<std::string>;

// A size must be two plain whole numbers joined by a lower-case "x" with nothing around them. The
// table fixes the range of a side by its edges: 1 and 16384 pass, while 0 and 16385 are refused,
// as is a number too large for a 32-bit int.
TEST(DesktopOptionsTest, WindowSizeIsWidthByHeight) {
    struct Case {
        const char* text;
        bool ok;
        WindowSize size;
    };
    const Case cases[] = {
        {"540x960", true, {540, 960}}, {"1x1", true, {1, 1}},    {"16384x2", true, {16384, 2}},
        {"16385x2", false, {}},        {"0x960", false, {}},     {"540x", false, {}},
        {"x960", false, {}},           {"540*960", false, {}},   {"-540x960", false, {}},
        {"+540x960", false, {}},       {"540x960x2", false, {}}, {" 540x960", false, {}},
        {"99999999999x1", false, {}},  {"", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case uses 7 by 7, so finding it afterwards proves that a refused text wrote nothing
        // to the output.
        WindowSize size{7, 7};
        EXPECT_EQ(ParseWindowSize(c.text, &size), c.ok);
        EXPECT_EQ(size, c.ok ? c.size : (WindowSize{7, 7}));
    }
}

TEST(DesktopOptionsTest, ReadsItsFlagsAndLeavesTheRestInOrder) {
    // The window's own flags are mixed with "--store /tmp/s" and "--autoplay", so the test sees
    // that unknown flags and their values pass through untouched and in order, even with known
    // flags between them.
    const Args args = {"--store",  "/tmp/s", "--window",     "720x1280", "--autoplay",
                       "--frames", "90",     "--screenshot", "shot.png", "--fullscreen"};
    DesktopArgs parsed;
    Args rest;
    std::string error;
    ASSERT_TRUE(ParseDesktopArgs(args, &parsed, &rest, &error)) << error;
    EXPECT_EQ(parsed.window.size, (WindowSize{720, 1280}));
    EXPECT_TRUE(parsed.window.fullscreen);
    EXPECT_EQ(parsed.frames, 90);
    EXPECT_EQ(parsed.screenshot, "shot.png");
    EXPECT_EQ(rest, (Args{"--store", "/tmp/s", "--autoplay"}));
}

TEST(DesktopOptionsTest, DefaultsAreAPortraitWindowUntilClosed) {
    DesktopArgs parsed;
    Args rest;
    std::string error;
    ASSERT_TRUE(ParseDesktopArgs(Args{}, &parsed, &rest, &error));
    EXPECT_EQ(parsed.window.size, (WindowSize{540, 960}));
    EXPECT_FALSE(parsed.window.fullscreen);
    EXPECT_TRUE(parsed.window.vsync);
    EXPECT_EQ(parsed.frames, 0);
    EXPECT_TRUE(parsed.screenshot.empty());
}

TEST(DesktopOptionsTest, RefusesMissingAndBadValues) {
    // A screenshot needs a frame count, so "--screenshot a.png" is refused on its own although its
    // value is good. In {"--frames", "5", "--screenshot"} the count is valid and comes before the
    // bad flag, yet frames must still be 0 below: nothing may reach the output until the whole
    // line has been accepted.
    const Args cases[] = {{"--window"},
                          {"--window", "big"},
                          {"--frames"},
                          {"--frames", "0"},
                          {"--frames", "-3"},
                          {"--frames", "ten"},
                          {"--screenshot"},
                          {"--screenshot", ""},
                          {"--screenshot", "a.png"},  // which frame?
                          {"--frames", "5", "--screenshot"},
                          {"--window", "7x7x", "--frames", "5"}};
    for (const Args& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        DesktopArgs parsed;
        // This differs from the default 540 by 960, so the check below catches a reset to the
        // defaults as well as a half-finished parse.
        parsed.window.size = {7, 7};
        Args rest;
        std::string error;
        EXPECT_FALSE(ParseDesktopArgs(args, &parsed, &rest, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(parsed.window.size, (WindowSize{7, 7}));  // left as it was
        EXPECT_EQ(parsed.frames, 0);
    }
}

}  // namespace
}  // namespace engine
