// The UI pass on GL: a screen of every kind of shape and text drawn over the picture matches the
// CPU reference of the UI shader pixel for pixel, in one draw call per atlas; the null backend
// counts the same calls; a lower render scale leaves the UI at full resolution; a change after a
// frame that drew the same list as before still shows. The screen is a template, as the game's
// screens are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/builtin_types.h"
#include "engine/resources/template.h"
#include "engine/text/sprite_table.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shape_reference.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

class UiPassTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        if (IsSkipped()) return;
        StartEngineWithUi();
    }

    // 180 x 320 pixels: a sixth of the reference layout, so canvas units are six pixels' worth.
    void StartEngineWithUi() {
        engine::RegisterEngineTypes();
        StartEngine(180, 320, std::string(ROLLKICK_TEST_DATA_DIR) + "/ui");
        engine::Object& root = scene().CreateObject("Canvas");
        engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
        canvas.font = engine().resources().Load<engine::FontAtlas>("Fonts/Rounded");
        canvas.sprites = engine().resources().Load<engine::SpriteTable>("UI/Sprites");
        ASSERT_NE(canvas.font, nullptr);
        canvas_ = &root;
    }

    // A screen with every look the shader has: corners, a circle with an outline, a gradient
    // with a soft shadow, horizontal and radial fills, bold text with an outline, an icon.
    void BuildScreen() {
        auto screen = engine().resources().Load<engine::Template>("Prefabs/UI/EveryLook");
        ASSERT_NE(screen, nullptr);
        screen->Instantiate(scene(), canvas_);
    }

    engine::Object* canvas_ = nullptr;
};

// Channel difference between the GL picture and the reference over black, per pixel.
struct Comparison {
    int worst = 0;
    double farOff = 0;  // share of channels more than 8 levels off
};

Comparison CompareWithReference(const engine::Image& picture, const engine::UiDrawList& list) {
    Comparison result;
    long far = 0, channels = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Over black: what is left is the premultiplied colour.
            const glm::vec4 expected =
                engine::ui_shader::ReferencePixel(list, {x + 0.5f, y + 0.5f});
            const auto pixel = picture.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                const int want = static_cast<int>(std::lround(expected[c] * 255.0f));
                const int off = std::abs(pixel[c] - want);
                result.worst = std::max(result.worst, off);
                far += off > 8;
                ++channels;
            }
        }
    }
    result.farOff = static_cast<double>(far) / static_cast<double>(channels);
    return result;
}

// A plain panel under the canvas with its top-left corner at a canvas point (canvas units).
engine::UiImage& AddPanel(engine::Object& canvas, engine::Scene& scene, glm::vec2 topLeft,
                          glm::vec2 size, glm::vec4 colour) {
    engine::Object& object = scene.CreateObject("Panel", &canvas);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = topLeft;
    rect.sizeDelta = size;
    engine::UiImage& image = object.AddComponent<engine::UiImage>();
    image.color = colour;
    return image;
}

// A steady frame hands the pass the list it drew last, which it does not upload again; whatever
// changes after such a frame (a colour, more quads, fewer) must still reach the screen.
TEST_F(UiPassTest, WhatChangesAfterASteadyFrameReachesTheScreen) {
    constexpr double kFrame = 1.0 / 60.0;
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    engine::UiImage& left = AddPanel(*canvas_, scene(), {0, 0}, {540, 960}, red);
    engine::UiSystem& ui = engine::UiSystem::Of(engine());
    engine().RunFrame(kFrame);
    EXPECT_TRUE(NearColour(Picture().Pixel(45, 80), {1, 0, 0}, 2));
    const uint64_t drawn = ui.drawList().version();

    engine().RunFrame(kFrame);
    ASSERT_EQ(ui.drawList().version(), drawn) << "a steady frame keeps its list";
    EXPECT_TRUE(NearColour(Picture().Pixel(45, 80), {1, 0, 0}, 2));

    left.color = blue;
    engine().RunFrame(kFrame);
    EXPECT_TRUE(NearColour(Picture().Pixel(45, 80), {0, 0, 1}, 2)) << "a new colour";

    // More quads than the buffers have held, then fewer again.
    engine::UiImage& right = AddPanel(*canvas_, scene(), {540, 960}, {540, 960}, green);
    engine().RunFrame(kFrame);
    engine::Image picture = Picture();
    EXPECT_TRUE(NearColour(picture.Pixel(135, 240), {0, 1, 0}, 2)) << "an added panel";
    EXPECT_TRUE(NearColour(picture.Pixel(45, 80), {0, 0, 1}, 2));
    right.object().SetActive(false);
    engine().RunFrame(kFrame);
    picture = Picture();
    EXPECT_TRUE(NearColour(picture.Pixel(135, 240), {0, 0, 0}, 2)) << "a hidden panel";
    EXPECT_TRUE(NearColour(picture.Pixel(45, 80), {0, 0, 1}, 2));
}

TEST_F(UiPassTest, EveryLookMatchesTheShaderReferenceInOneCallPerAtlas) {
    BuildScreen();
    engine::FrameStats stats;
    const engine::Image picture = Picture(&stats);  // no camera: the UI over black
    const engine::UiDrawList& list = engine::UiSystem::Of(engine()).drawList();
    ASSERT_GT(list.quadCount(), 10u);
    EXPECT_EQ(stats.uiDrawCalls, static_cast<int>(list.batches().size()));
    EXPECT_EQ(stats.uiDrawCalls, 1);  // one font: shapes, text and the icon share the batch
    EXPECT_EQ(stats.triangles, static_cast<int64_t>(list.indices().size() / 3));

    const Comparison comparison = CompareWithReference(picture, list);
    // Edges differ by the GPU's rounding at most; a wrong formula moves whole areas.
    EXPECT_LT(comparison.farOff, 0.002) << "worst channel off by " << comparison.worst;
    // Spot checks of the shapes' insides.
    EXPECT_TRUE(NearColour(picture.Pixel(50, 25), {0.2f, 0.7f, 0.3f}, 2));   // the green panel
    EXPECT_TRUE(NearColour(picture.Pixel(20, 143), {0.1f, 0.6f, 1.0f}, 2));  // bar, filled part
    EXPECT_TRUE(NearColour(picture.Pixel(150, 143), {0, 0, 0}, 2));          // bar, cut away
}

TEST_F(UiPassTest, TheNullBackendCountsWhatGlIssues) {
    BuildScreen();
    engine::FrameStats drawn;
    Picture(&drawn);
    engine().RunFrame(1.0 / 60.0);
    const engine::FrameStats& counted = renderer().lastFrame();  // the engine's null backend
    EXPECT_EQ(counted.uiDrawCalls, drawn.uiDrawCalls);
    EXPECT_EQ(counted.drawCalls, drawn.drawCalls);
    EXPECT_EQ(counted.triangles, drawn.triangles);
}

TEST_F(UiPassTest, ALowerRenderScaleLeavesTheUiAtFullResolution) {
    PlaceCamera({0, 1, -4}, {0, 0, 0});
    BuildScreen();
    const engine::Image full = Picture();
    renderer().SetRenderScale(0.5f);
    const engine::Image half = Picture();
    ASSERT_EQ(half.width, full.width);
    // Where the UI is opaque the pictures agree exactly, text edges included.
    int compared = 0;
    for (int y = 166; y < 200; ++y) {  // the title's band
        for (int x = 10; x < 170; ++x) {
            const glm::vec4 ui = engine::ui_shader::ReferencePixel(
                engine::UiSystem::Of(engine()).drawList(), {x + 0.5f, y + 0.5f});
            if (ui.a < 0.999f) continue;
            ++compared;
            EXPECT_EQ(full.Pixel(x, y), half.Pixel(x, y)) << x << ", " << y;
        }
    }
    EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace render_test
