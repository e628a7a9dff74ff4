// Resolution requests on the desktop: the window keeps its size and the request becomes the
// share of it the renderer draws.
#include <gtest/gtest.h>

#include "engine/backends/desktop/desktop_platform.h"

namespace engine {
namespace {

TEST(DesktopRenderScaleTest, RequestBecomesTheShareOfTheWindow) {
    struct Case {
        int width, height, screenWidth, screenHeight;
        std::optional<float> scale;
    };
    const Case cases[] = {
        {540, 960, 540, 960, 1.0f},                // the window's own size
        {432, 768, 1080, 1920, 0.4f},              // 40 % a side
        {810, 1440, 1080, 1920, 0.75f},            // 75 %
        {541, 961, 1080, 1920, 961.0f / 1920.0f},  // rounded-up sides: the smaller share
        {540, 1920, 1080, 1920, 0.5f},   // another shape: the smaller share, never more than asked
        {2160, 3840, 1080, 1920, 1.0f},  // larger than the window: the whole window
        {0, 960, 540, 960, std::nullopt},
        {540, -1, 540, 960, std::nullopt},
        {540, 960, 0, 0, std::nullopt},  // no framebuffer to share
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " of " << c.screenWidth
                                          << "x" << c.screenHeight);
        const std::optional<float> scale =
            DesktopPlatform::RenderScaleFor(c.width, c.height, c.screenWidth, c.screenHeight);
        ASSERT_EQ(scale.has_value(), c.scale.has_value());
        if (scale) {
            EXPECT_FLOAT_EQ(*scale, *c.scale);
        }
    }
}

}  // namespace
}  // namespace engine
