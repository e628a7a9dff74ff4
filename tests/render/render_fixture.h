// Renderer tests: an engine on a small null screen, a headless GL backend (the test is skipped,
// with the reason, when no EGL display can be opened), and helpers to place objects and read
// back what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/app/engine.h"
#include "engine/backends/gl/gl_backend.h"
#include "engine/backends/null/null_platform.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "tests/support/log_capture.h"

namespace render_test {

using test_support::LogCapture;

// Makes a GL backend; reports why there is none.
inline std::unique_ptr<engine::RenderBackend> MakeGl(std::string* why) {
    std::unique_ptr<engine::GlContext> context = engine::CreateHeadlessGlContext(why);
    if (!context) return nullptr;
    return engine::CreateGlBackend(std::move(context), why);
}

// Channels within `tolerance` (0..255) of a 0..1 colour.
inline ::testing::AssertionResult NearColour(const std::array<uint8_t, 4>& pixel,
                                             const glm::vec3& colour, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        const int expected = static_cast<int>(colour[c] * 255.0f + 0.5f);
        if (std::abs(pixel[c] - expected) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << int(pixel[0]) << ", " << int(pixel[1]) << ", " << int(pixel[2])
                   << ") is not within " << tolerance << " of (" << colour.x * 255 << ", "
                   << colour.y * 255 << ", " << colour.z * 255 << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline int Brightness(const std::array<uint8_t, 4>& pixel) {
    return pixel[0] + pixel[1] + pixel[2];
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(36, 64); }

    // assets: the assets folder (empty: the engine's default).
    void StartEngine(int width, int height, const std::string& assets = {}) {
        engine_.reset();
        engine::EngineConfig config;
        config.platform = std::make_unique<engine::NullPlatform>(width, height);
        if (!assets.empty()) config.assetsFolder = assets;
        engine_ = std::make_unique<engine::Engine>(std::move(config));
    }

    engine::Camera& PlaceCamera(const glm::vec3& position, const glm::vec3& eulerDegrees) {
        engine::Object& object = scene().CreateObject("Camera");
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalEulerAngles(eulerDegrees);
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        camera.farClip = 400.0f;
        return camera;
    }

    engine::MeshRenderer& Place(engine::MeshShape shape, const glm::vec3& position,
                                const glm::vec3& scale, const glm::vec3& colour) {
        engine::Object& object = scene().CreateObject("Shape");
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalScale(scale);
        engine::MeshRenderer& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.SetShape(shape);
        renderer.SetColor(colour);
        return renderer;
    }

    // Pixel column and row where a world point appears on the picture.
    std::array<int, 2> PixelOf(const engine::Camera& camera, const glm::vec3& world) const {
        const float width = static_cast<float>(engine_->platform().ScreenWidth());
        const float height = static_cast<float>(engine_->platform().ScreenHeight());
        const glm::vec4 clip =
            camera.ProjectionMatrix(width / height) * camera.ViewMatrix() * glm::vec4(world, 1.0f);
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        return {static_cast<int>((x * 0.5f + 0.5f) * width),
                static_cast<int>((0.5f - y * 0.5f) * height)};
    }

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::Renderer& renderer() { return engine::Renderer::Of(*engine_); }

    LogCapture log;

private:
    std::unique_ptr<engine::Engine> engine_;
};

// A RenderTest with a GL backend of its own.
class GlRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::string why;
        gl_ = MakeGl(&why);
        if (!gl_) GTEST_SKIP() << "no headless GL here: " << why;
    }

    // Draws the scene as it is now and reads it back; the test fails when it cannot.
    engine::Image Picture(engine::FrameStats* stats = nullptr) {
        engine::Image picture;
        EXPECT_TRUE(renderer().Capture(*gl_, &picture, stats));
        return picture;
    }

    engine::RenderBackend& gl() { return *gl_; }

private:
    std::unique_ptr<engine::RenderBackend> gl_;
};

}  // namespace render_test
