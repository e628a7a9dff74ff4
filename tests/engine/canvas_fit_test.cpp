// The page's canvas as the game's screen: drawing-buffer size at the device pixel ratio and the
// render scale requests set, touches and safe-area insets from CSS pixels into buffer pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backends/web/canvas_fit.h"

namespace engine::web {
namespace {

constexpr CssBox kPhone{390, 844, 3};  // a phone held upright, three device pixels per CSS pixel

struct BufferCase {
    const char* name;
    CssBox box;
    BufferSize expected;
};

class CanvasBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(CanvasBufferTest, FillsTheCanvasAtDevicePixels) {
    EXPECT_EQ(CanvasFit().Buffer(GetParam().box), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CanvasBufferTest,
                         ::testing::Values(BufferCase{"Phone", kPhone, {1170, 2532}},
                                           BufferCase{
                                               "FractionalRatio", {412, 915, 2.625}, {1082, 2402}},
                                           BufferCase{"DesktopWindow", {540, 960, 1}, {540, 960}},
                                           BufferCase{"NotLaidOutYet", {0, 0, 3}, {1, 1}},
                                           BufferCase{"BrokenRatio", {390, 844, 0}, {390, 844}},
                                           BufferCase{"NotANumber", {NAN, 844, 2}, {1, 1688}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The buffer keeps the device's pixels (the UI is drawn at them); only the scale the 3D
// picture is drawn at follows the requests.
TEST(CanvasFitTest, ResolutionRequestsSetTheRenderScaleAndKeepTheBuffer) {
    struct Case {
        const char* name;
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {"three quarters, rounded up as the game asks", 878, 1899, 0.75f},
        {"half", 585, 1266, 0.5f},
        {"the smaller side's share", 585, 2532, 0.5f},
        {"back to full", 1170, 2532, 1.0f},
        {"never past the device", 4000, 8000, 1.0f},
    };
    CanvasFit fit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fit.Request(kPhone, c.width, c.height));
        EXPECT_FLOAT_EQ(fit.scale(), c.scale);
        EXPECT_EQ(CanvasFit::Buffer(kPhone), (BufferSize{1170, 2532}));
    }
}

TEST(CanvasFitTest, SizesThatAreNotPositiveAreRefusedAndChangeNothing) {
    CanvasFit fit;
    ASSERT_TRUE(fit.Request(kPhone, 585, 1266));
    EXPECT_FALSE(fit.Request(kPhone, 0, 1266));
    EXPECT_FALSE(fit.Request(kPhone, 585, -1));
    EXPECT_FLOAT_EQ(fit.scale(), 0.5f);
}

TEST(CanvasFitTest, TouchesArriveInBufferPixels) {
    const BufferSize buffer = CanvasFit::Buffer(kPhone);
    float x = 0, y = 0;
    CanvasFit::ToBuffer(kPhone, buffer, 195, 422, &x, &y);
    EXPECT_FLOAT_EQ(x, 585.0f);
    EXPECT_FLOAT_EQ(y, 1266.0f);
    CanvasFit::ToBuffer(kPhone, buffer, 390, 0, &x, &y);
    EXPECT_FLOAT_EQ(x, 1170.0f);
    CanvasFit::ToBuffer({0, 0, 1}, buffer, 10, 10, &x, &y);  // no layout: nowhere, not infinity
    EXPECT_EQ(x, 0.0f);
}

TEST(CanvasFitTest, SafeAreaLeavesOutNotchAndHomeIndicator) {
    const BufferSize buffer = CanvasFit().Buffer(kPhone);
    EXPECT_EQ(CanvasFit::SafeArea(kPhone, buffer, {0, 47, 0, 34}),
              (ScreenRect{0, 141, 1170, 2532 - 141 - 102}));
    EXPECT_EQ(CanvasFit::SafeArea(kPhone, buffer, {}), (ScreenRect{0, 0, 1170, 2532}));
    // Insets larger than the canvas leave an empty rectangle, never a negative one.
    EXPECT_EQ(CanvasFit::SafeArea(kPhone, buffer, {300, 500, 300, 500}).width, 0);
    EXPECT_EQ(CanvasFit::SafeArea(kPhone, buffer, {300, 500, 300, 500}).height, 0);
}

}  // namespace
}  // namespace engine::web
