// Tweens of UI values and placement: alpha leaves the colour alone, fills and slider values keep
// their ranges (a slider's listeners hear every step), anchored moves (absolute, x alone and
// relative, which add up), moves to a point on the screen, and which kill ends which tween.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

class UiTweenTest : public ::testing::Test {
protected:
    RectTransform& Box(const char* name = "Box") {
        return ui.AddAt(name, nullptr, {100, 100}, {200, 100});
    }
    test::UiFixture ui;
};

TEST_F(UiTweenTest, AlphaFadesOnlyTheAlpha) {
    UiImage& image = Box().object().AddComponent<UiImage>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    Label& label = Box("Text").object().AddComponent<Label>();
    CanvasGroup& group = Box("Group").object().AddComponent<CanvasGroup>();
    tween::AlphaTo(image, 0.0f, 0.3f);
    tween::AlphaTo(label, 0.5f, 0.3f);
    tween::AlphaTo(group, 0.25f, 0.3f);
    ui.Frame(20);
    EXPECT_EQ(image.color, glm::vec4(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(label.color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(group.alpha, 0.25f);
}

TEST_F(UiTweenTest, FillAmountStaysWithinItsRange) {
    UiImage& bar = Box().object().AddComponent<UiImage>();
    bar.fillMethod = FillMethod::Horizontal;
    bar.SetFillAmount(0.8f);
    tween::FillAmountTo(bar, 1.5f, 0.2f).SetEase(Ease::Linear);
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        ui.Frame();
        seen.push_back(bar.fillAmount());
    }
    EXPECT_EQ(seen.back(), 1.0f);
    for (float amount : seen)
        EXPECT_LE(amount, 1.0f);
    EXPECT_LT(seen[0], 1.0f);  // it starts from where the bar was
}

TEST_F(UiTweenTest, ASliderPastItsEndGetsThereSoonerAndEveryStepIsHeard) {
    Slider& bar = Box().object().AddComponent<Slider>();
    bar.SetValueWithoutNotify(0.5f);
    std::vector<float> heard;
    bar.onValueChanged.AddListener([&](float value) { heard.push_back(value); });
    // 0.5 to 1.5 over 0.3 s, linear: the end of the range is reached halfway.
    tween::ValueTo(bar, 1.5f, 0.3f).SetEase(Ease::Linear);
    ui.Frame(9);
    EXPECT_EQ(bar.value(), 1.0f);
    const size_t atTheEnd = heard.size();
    ui.Frame(9);
    EXPECT_EQ(heard.size(), atTheEnd);  // clamped steps change nothing, so nothing is told
    ASSERT_GE(heard.size(), 7u);
    EXPECT_NEAR(heard.front(), 0.5f + 1.0f / 18.0f, 1e-4f);
}

TEST_F(UiTweenTest, AnchoredMovesAbsoluteAlongXAndRelative) {
    RectTransform& handle = Box();
    handle.anchoredPosition = {-22.6f, 3.0f};
    tween::AnchorMoveXTo(handle, 22.6f, 0.3f);
    ui.Frame(5);
    handle.anchoredPosition.y = 9.0f;  // moved by someone else meanwhile
    ui.Frame(15);
    EXPECT_EQ(handle.anchoredPosition, glm::vec2(22.6f, 9.0f));

    RectTransform& coin = Box("Coin");
    coin.anchoredPosition = {0, 0};
    tween::AnchorMoveBy(coin, {40, -60}, 0.2f);
    tween::AnchorMoveBy(coin, {-10, 0}, 0.1f);
    tween::AnchorMoveTo(Box("Other"), {5, 5}, 0.1f);
    ui.Frame(15);
    EXPECT_NEAR(coin.anchoredPosition.x, 30.0f, 1e-4f);
    EXPECT_NEAR(coin.anchoredPosition.y, -60.0f, 1e-4f);
}

TEST_F(UiTweenTest, AScreenMoveBringsThePivotToThePoint) {
    // A coin inside a scaled panel flies to a counter elsewhere on the screen.
    RectTransform& panel =
        ui.Add("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 600});
    panel.object().transform().SetLocalScale(glm::vec3(0.5f));
    RectTransform& coin =
        ui.Add("Coin", &panel.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
    ui.Frame();  // laid out
    const glm::vec2 counter{980.0f, 90.0f};
    tween::ScreenMoveTo(coin, counter, 0.3f);
    ui.Frame(20);
    EXPECT_NEAR(coin.screenPivot().x, counter.x, 0.01f);
    EXPECT_NEAR(coin.screenPivot().y, counter.y, 0.01f);
}

TEST_F(UiTweenTest, RectTweensEndWithTheirObjectsKillAndValueTweensWithTheirComponents) {
    RectTransform& rect = Box();
    UiImage& image = rect.object().AddComponent<UiImage>();
    bool moved = false, faded = false, punched = false;
    tween::AnchorMoveBy(rect, {100, 0}, 0.5f).OnComplete([&] { moved = true; });
    tween::PunchScale(rect.object(), glm::vec3(0.4f), 0.5f).OnComplete([&] { punched = true; });
    tween::AlphaTo(image, 0.0f, 0.5f).OnComplete([&] { faded = true; });
    ui.Frame(3);
    EXPECT_EQ(tween::Kill(rect.object()), 2);  // the move and the punch
    ui.Frame(60);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(punched);
    EXPECT_TRUE(faded);
    tween::AlphaTo(image, 1.0f, 0.5f);
    EXPECT_EQ(tween::Kill(image), 1);
}

TEST_F(UiTweenTest, BadGoalsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    UiImage& image = Box().object().AddComponent<UiImage>();
    RectTransform& rect = *image.object().GetComponent<RectTransform>();
    Slider& slider = Box("Slider").object().AddComponent<Slider>();
    test_support::LogCapture log;
    const Tween refused[] = {
        tween::AlphaTo(image, nan, 0.1f),
        tween::FillAmountTo(image, nan, 0.1f),
        tween::ValueTo(slider, nan, 0.1f),
        tween::AnchorMoveTo(rect, {nan, 0}, 0.1f),
        tween::AnchorMoveXTo(rect, 0.0f, -1.0f),
        tween::AnchorMoveBy(rect, {0, nan}, 0.1f),
        tween::ScreenMoveTo(rect, {nan, nan}, 0.1f),
    };
    for (const Tween& tween : refused)
        EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(log.Warnings("tween"), static_cast<int>(std::size(refused)));
}

}  // namespace
}  // namespace engine
