// The renderer's request for the UI's draw list and the UI's own drawing step share one check of
// the layout in the engine's draw step, whichever of the two systems comes first. What the late
// work after the UI's (tweens) changed must still show in the list the renderer draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

class UiDrawStepTest : public RenderTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        StartEngine(180, 320, std::string(ROLLKICK_TEST_DATA_DIR) + "/ui");
        const bool rendererFirst = GetParam();
        if (rendererFirst) renderer();
        engine::Object& root = scene().CreateObject("Canvas");
        root.AddComponent<engine::Canvas>();
        engine::Object& screen = scene().CreateObject("Screen", &root);
        group_ = &screen.AddComponent<engine::CanvasGroup>();
        engine::Object& box = scene().CreateObject("Box", &screen);
        rect_ = &box.AddComponent<engine::RectTransform>();
        rect_->anchorMin = rect_->anchorMax = rect_->pivot = {0, 0};
        rect_->anchoredPosition = {100, 100};
        rect_->sizeDelta = {300, 200};
        box.AddComponent<engine::UiImage>();
        if (!rendererFirst) renderer();
    }

    engine::UiSystem& ui() { return engine::UiSystem::Of(engine()); }

    engine::CanvasGroup* group_ = nullptr;
    engine::RectTransform* rect_ = nullptr;
};

bool SameList(const engine::UiDrawList& a, const engine::UiDrawList& b) {
    return a.vertices().size() == b.vertices().size() &&
           std::memcmp(a.vertices().data(), b.vertices().data(),
                       a.vertices().size() * sizeof(engine::UiVertex)) == 0;
}

TEST_P(UiDrawStepTest, TheDrawnListShowsWhatTweensMovedAfterTheUiLateWork) {
    engine().RunFrame(1.0 / 60.0);
    // Started now, the tweens system comes after the UI's: it moves things after the UI's
    // late work has checked the layout.
    engine::tween::AnchorMoveTo(*rect_, {400, 700}, 0.2f);
    engine::tween::AlphaTo(*group_, 0.0f, 0.2f);
    for (int frame = 0; frame < 4; ++frame) {
        engine().RunFrame(1.0 / 60.0);
        const engine::UiDrawList drawn = ui().drawList();  // what the renderer was handed
        ASSERT_EQ(drawn.quadCount(), 1u);
        EXPECT_TRUE(SameList(drawn, ui().BuildDrawList())) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(SystemOrder, UiDrawStepTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "RendererFirst" : "UiFirst";
                         });

}  // namespace
}  // namespace render_test
