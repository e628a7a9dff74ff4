// The desktop platform with a real window, on the virtual X server the test runs under: the
// renderer draws the sky into the window at the window's size, a resolution request lowers only
// the render resolution, the loop runs its frames, saves the window's picture and ends when the
// game quits, and one window is open at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/backends/desktop/desktop_loop.h"
#include "engine/backends/desktop/desktop_platform.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const glm::vec3 kTop{0.2f, 0.45f, 0.9f};
const glm::vec3 kGround{0.4f, 0.3f, 0.5f};

// Compares red, green and blue only and ignores alpha. The colour is rounded to the nearest byte
// first: 0.45 becomes 114.75 + 0.5, cut to 115, so a tolerance of 8 accepts 107 to 123.
bool Near(const std::array<uint8_t, 4>& pixel, const glm::vec3& colour, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - static_cast<int>(colour[c] * 255.0f + 0.5f)) > tolerance)
            return false;
    }
    return true;
}

class DesktopWindowTest : public ::testing::Test {
protected:
    // The order matters: the platform is created first, handed to the engine through its config,
    // and attached only once the engine exists. The sky and the camera come last because they need
    // that engine.
    void SetUp() override {
        DesktopDef def;
        def.size = {90, 160};
        def.vsync = false;
        std::string error;
        std::unique_ptr<DesktopPlatform> owned = DesktopPlatform::Create(def, &error);
        // Without a display the tests are skipped, not failed. The skip also returns from here, so
        // platform_ and engine_ stay null, and GoogleTest does not run the test body.
        if (!owned) GTEST_SKIP() << "no window here: " << error;
        // The plain pointer is taken before ownership moves into the config below, after which
        // `owned` is null.
        platform_ = owned.get();
        EngineConfig config;
        config.platform = std::move(owned);
        engine_ = std::make_unique<Engine>(std::move(config));
        ASSERT_TRUE(platform_->Attach(*engine_, &error)) << error;
        SkyMaterial sky;
        sky.top = kTop;
        sky.ground = kGround;
        engine_->renderSettings().sky = sky;
        engine_->scene().CreateObject("Camera").AddComponent<Camera>();
    }

    // Runs one frame and reads the window back at its full size. The pixels are read before
    // Present, while the frame just drawn is still there to be read.
    Image Picture() {
        engine_->RunFrame(1.0 / 60);
        Image picture;
        EXPECT_TRUE(Renderer::Of(*engine_).backend().ReadPixels(&picture));
        platform_->Present();
        return picture;
    }

    // Declared before engine_, so it is built first and destroyed last, and messages logged while
    // the engine shuts down still find it alive.
    test_support::LogCapture log;
    // Not owned: the platform belongs to the engine, so this pointer dangles as soon as engine_ is
    // reset.
    DesktopPlatform* platform_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

TEST_F(DesktopWindowTest, RendererDrawsIntoTheWindowAtItsSize) {
    EXPECT_EQ(platform_->ScreenWidth(), 90);
    EXPECT_EQ(platform_->ScreenHeight(), 160);
    EXPECT_NE(Renderer::Of(*engine_).backend().name().find("OpenGL ES 3"), std::string::npos);
    const Image picture = Picture();
    ASSERT_EQ(picture.width, 90);
    ASSERT_EQ(picture.height, 160);
    // Row 0 is the top of the picture and row 159 the bottom, so these two checks would also catch
    // an image that was read upside down.
    EXPECT_TRUE(Near(picture.Pixel(45, 0), kTop, 8));
    EXPECT_TRUE(Near(picture.Pixel(45, 159), kGround, 8));
}

// Half of each side, 45 of 90 and 80 of 160, gives a scale of 0.5. The picture read back stays 90
// by 160 while the renderer reports a width of 45, which tells the window's size apart from the
// size drawn.
TEST_F(DesktopWindowTest, ResolutionRequestLowersTheRenderResolutionOnly) {
    Renderer& renderer = Renderer::Of(*engine_);
    platform_->RequestResolution(45, 80);
    EXPECT_FLOAT_EQ(renderer.renderScale(), 0.5f);
    EXPECT_EQ(renderer.renderWidth(), 45);
    const Image picture = Picture();
    EXPECT_EQ(picture.width, 90);  // scaled up to the window
    EXPECT_EQ(picture.height, 160);
    EXPECT_EQ(renderer.lastFrame().width, 45);
    EXPECT_EQ(platform_->ScreenWidth(), 90);

    platform_->RequestResolution(900, 1600);  // more than the window has
    EXPECT_FLOAT_EQ(renderer.renderScale(), 1.0f);
    // A side of 0 is refused: the scale stays at 1 from the request before, and the refusal is the
    // only message of the whole test, so the two valid requests log nothing.
    platform_->RequestResolution(0, 80);
    EXPECT_FLOAT_EQ(renderer.renderScale(), 1.0f);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("0x80"), std::string::npos);
}

TEST_F(DesktopWindowTest, LoopRunsItsFramesAndSavesTheLastPicture) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // or removing each other's picture.
    const fs::path shot =
        fs::temp_directory_path() / ("rollkick_window_" + std::to_string(::getpid()) + ".png");
    LoopDef def;
    def.frames = 4;
    def.screenshot = shot;
    int seen = 0;
    def.afterFrame = [&](const FrameTiming& timing) {
        // Counting here as well shows that the callback runs once per frame, with frames numbered
        // from 1 without gaps.
        EXPECT_EQ(timing.frame, static_cast<uint64_t>(++seen));
        EXPECT_GT(timing.realDelta, 0.0);
        EXPECT_GT(timing.workSeconds, 0.0);
    };
    const LoopResult result = RunDesktopLoop(*engine_, *platform_, def);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.frames, 4u);
    EXPECT_EQ(engine_->clock().frameCount(), 4u);
    EXPECT_GT(fs::file_size(shot), 100u);
    fs::remove(shot);
}

TEST_F(DesktopWindowTest, QuitEndsTheLoopAfterThatFrame) {
    LoopDef def;
    // The loop is given no frame count, so the quit is what ends it. Frame 3 is still finished and
    // counted, hence 3 and not 2.
    def.afterFrame = [&](const FrameTiming& timing) {
        if (timing.frame == 3) engine_->platform().Quit();
    };
    EXPECT_EQ(RunDesktopLoop(*engine_, *platform_, def).frames, 3u);
}

TEST_F(DesktopWindowTest, LoopHoldsTheTargetFrameRate) {
    platform_->SetTargetFrameRate(20);
    LoopDef def;
    def.frames = 6;
    double total = 0.0;
    def.afterFrame = [&](const FrameTiming& timing) {
        // The first frame is left out because no paced interval comes before it. Frames 2 to 6
        // give the five intervals, so the sum must reach 0.25 s less 0.002 s. There is no upper
        // bound, since a busy machine may take longer.
        if (timing.frame > 1) total += timing.realDelta;
    };
    RunDesktopLoop(*engine_, *platform_, def);
    EXPECT_GE(total, 5 * 0.05 - 0.002);  // five intervals of at least 50 ms (less sleep slack)
}

// The second Attach is refused both for the same engine and for a different one. Resetting engine_
// destroys the platform it owns, which is what lets the last Create succeed; platform_ must not be
// used after that.
TEST_F(DesktopWindowTest, OneWindowAtATimeAndAttachedOnce) {
    std::string error;
    EXPECT_EQ(DesktopPlatform::Create({}, &error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos);
    EXPECT_FALSE(platform_->Attach(*engine_, &error));
    Engine other;
    EXPECT_FALSE(platform_->Attach(other, &error));
    // Once closed, the next window opens (GLFW stays up for the process).
    engine_.reset();
    std::unique_ptr<DesktopPlatform> next = DesktopPlatform::Create({}, &error);
    EXPECT_NE(next, nullptr) << error;
}

}  // namespace
}  // namespace engine
