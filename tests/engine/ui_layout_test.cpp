// UI layout: the canvas scale at three phone and tablet shapes, anchors, pivots and positions,
// the safe area, local scale about the pivot, and what has no rect transform or is inactive.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/safe_area.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using test::ExpectRectNear;

struct ScreenCase {
    const char* name;
    int width, height;
    float match;
    ScreenInsets insets;
    float scale;
    UiRect topBar, corner, centre, safe, safeTop;
};

class UiLayoutAtScreen : public testing::TestWithParam<ScreenCase> {};

TEST_P(UiLayoutAtScreen, PlacesAnchoredRectangles) {
    const ScreenCase& c = GetParam();
    test::UiFixture ui(c.width, c.height);
    ui.canvas().matchWidthOrHeight = c.match;
    ui.platform().SetSafeAreaInsets(c.insets);
    // A bar across the top, a box in the bottom-right corner, a panel a little below the
    // centre, and a bar at the top of the safe area.
    auto& topBar = ui.Add("TopBar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150});
    auto& corner = ui.Add("Corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
    auto& centre =
        ui.Add("Centre", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {400, 300});
    auto& safe = ui.Add("Safe", nullptr, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});
    safe.object().AddComponent<SafeArea>();
    auto& safeTop = ui.Add("SafeTop", &safe.object(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120});
    ui.ui().UpdateLayout();

    EXPECT_NEAR(ui.canvas().scaleFactor(), c.scale, 1e-4f);
    ExpectRectNear(topBar.screenRect(), c.topBar);
    ExpectRectNear(corner.screenRect(), c.corner);
    ExpectRectNear(centre.screenRect(), c.centre);
    ExpectRectNear(safe.screenRect(), c.safe);
    ExpectRectNear(safeTop.screenRect(), c.safeTop);
    // The canvas units a rectangle reports are the screen's divided by the scale.
    EXPECT_NEAR(topBar.rect().max.y, 150, 1e-3f);
    EXPECT_NEAR(ui.canvas().size().x, c.width / c.scale, 0.01f);
}

const ScreenCase kScreens[] = {
    // 9:16 at the reference size: canvas units are pixels.
    {"Reference916",
     1080,
     1920,
     0,
     {},
     1.0f,
     {{0, 0}, {1080, 150}},
     {{860, 1790}, {1060, 1890}},
     {{340, 910}, {740, 1210}},
     {{0, 0}, {1080, 1920}},
     {{0, 0}, {1080, 120}}},
    // 9:19.5 with a notch and a home indicator, matching width: 1170 / 1080.
    {"Tall9195",
     1170,
     2532,
     0,
     {0, 141, 0, 102},
     1.0833333f,
     {{0, 0}, {1170, 162.5f}},
     {{931.667f, 2391.167f}, {1148.333f, 2499.5f}},
     {{368.333f, 1211.833f}, {801.667f, 1536.833f}},
     {{0, 141}, {1170, 2430}},
     {{0, 141}, {1170, 271}}},
    // 3:4 tablet halfway between width and height: sqrt(1536/1080 x 2048/1920).
    {"Tablet34",
     1536,
     2048,
     0.5f,
     {20, 40, 20, 30},
     1.2316806f,
     {{0, 0}, {1536, 184.752f}},
     {{1265.030f, 1887.882f}, {1511.366f, 2011.050f}},
     {{521.664f, 962.416f}, {1014.336f, 1331.920f}},
     {{20, 40}, {1516, 2018}},
     {{20, 40}, {1516, 187.802f}}},
};

INSTANTIATE_TEST_SUITE_P(Screens, UiLayoutAtScreen, testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiCanvas, ScaleBlendsWidthAndHeightInLogSpace) {
    Canvas canvas;
    canvas.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(canvas.ScaleFor({2160, 1920}), 2);  // width only
    canvas.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas.ScaleFor({2160, 1920}), 1);  // height only
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_FLOAT_EQ(canvas.ScaleFor({2160, 1920}), std::sqrt(2.0f));
    canvas.matchWidthOrHeight = 7;  // kept to 0..1
    EXPECT_FLOAT_EQ(canvas.ScaleFor({2160, 1920}), 1);
    EXPECT_FLOAT_EQ(canvas.ScaleFor({0, 1920}), 1);  // an unusable screen
}

TEST(UiCanvas, FittingTheWholeReferenceTakesTheSmallerScale) {
    Canvas canvas;
    canvas.fitWholeReference = true;
    canvas.matchWidthOrHeight = 1;  // not asked
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    for (const Case& c : {Case{{1080, 1920}, 1}, Case{{1170, 2532}, 1170.0f / 1080},
                          Case{{2532, 1170}, 1170.0f / 1920}, Case{{768, 1024}, 1024.0f / 1920},
                          Case{{0, 1920}, 1}}) {
        EXPECT_FLOAT_EQ(canvas.ScaleFor(c.screen), c.scale) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(UiLayout, ScaleAppliesAboutThePivotAndToEverythingBelow) {
    test::UiFixture ui;
    // 400 x 200, its pivot at the middle of its bottom edge (540, 960).
    auto& popup =
        ui.Add("Popup", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {400, 200});
    auto& inner =
        ui.Add("Inner", &popup.object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    popup.object().transform().SetLocalScale({0.5f, 0.5f, 1});
    ui.ui().UpdateLayout();
    ExpectRectNear(popup.screenRect(), {{440, 860}, {640, 960}});
    ExpectRectNear(inner.screenRect(), {{450, 870}, {630, 950}});
    // Canvas units stay unscaled: the scale is a look, not a size.
    ExpectRectNear(inner.rect(), {{360, 780}, {720, 940}});
    EXPECT_EQ(popup.screenPivot(), glm::vec2(540, 960));
}

TEST(UiLayout, ObjectsWithoutRectTransformFillTheirParent) {
    test::UiFixture ui;
    auto& panel = ui.AddAt("Panel", nullptr, {100, 200}, {300, 400});
    Object& group = ui.scene().CreateObject("Group", &panel.object());
    auto& child = ui.Add("Child", &group, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ui.ui().UpdateLayout();
    ExpectRectNear(child.screenRect(), {{100, 200}, {400, 600}});
}

TEST(UiLayout, InactiveObjectsAreLeftOut) {
    test::UiFixture ui;
    auto& hidden = ui.AddAt("Hidden", nullptr, {0, 0}, {10, 10});
    auto& below = ui.AddAt("Below", &hidden.object(), {0, 0}, {10, 10});
    hidden.object().SetActive(false);
    ui.ui().UpdateLayout();
    EXPECT_FALSE(hidden.laidOut());
    EXPECT_FALSE(below.laidOut());
    hidden.object().SetActive(true);
    ui.ui().UpdateLayout();
    EXPECT_TRUE(below.laidOut());
}

TEST(UiLayout, FollowsTheScreenWhenItChanges) {
    test::UiFixture ui;
    auto& bar = ui.Add("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    ui.ui().UpdateLayout();
    ExpectRectNear(bar.screenRect(), {{0, 1820}, {1080, 1920}});
    ui.platform().RequestResolution(540, 960);  // half the size: half the scale
    ui.ui().UpdateLayout();
    ExpectRectNear(bar.screenRect(), {{0, 910}, {540, 960}});
}

TEST(UiLayout, ScreenPivotMovesTheObjectToAScreenPoint) {
    test::UiFixture ui(2160, 3840);  // scale 2
    auto& panel = ui.AddAt("Panel", nullptr, {100, 100}, {200, 200});
    auto& coin =
        ui.Add("Coin", &panel.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    panel.object().transform().SetLocalScale({0.5f, 0.5f, 1});
    ui.ui().UpdateLayout();
    coin.SetScreenPivot({1000, 1200});
    ui.ui().UpdateLayout();
    EXPECT_NEAR(coin.screenPivot().x, 1000, 1e-3f);
    EXPECT_NEAR(coin.screenPivot().y, 1200, 1e-3f);
}

TEST(UiLayout, ScreenPivotRefusesWhatCannotBePlaced) {
    test::UiFixture ui;
    auto& panel = ui.AddAt("Panel", nullptr, {100, 100}, {200, 200});
    auto& coin = ui.AddAt("Coin", &panel.object(), {10, 10}, {20, 20});
    EXPECT_FALSE(coin.SetScreenPivot({500, 500}));  // not laid out yet
    // A panel about to pop in from nothing: no screen point maps back into it.
    panel.object().transform().SetLocalScale({0, 0, 1});
    ui.ui().UpdateLayout();
    EXPECT_FALSE(coin.SetScreenPivot({500, 500}));
    EXPECT_EQ(coin.anchoredPosition, glm::vec2(10, 10));
    panel.object().transform().SetLocalScale({1, 1, 1});
    ui.ui().UpdateLayout();
    EXPECT_TRUE(coin.SetScreenPivot({500, 500}));
    ui.ui().UpdateLayout();
    EXPECT_EQ(coin.screenPivot(), glm::vec2(500, 500));
}

TEST(UiLayout, CanvasesDrawAndLayOutOnlyAtTheTop) {
    // A canvas under another canvas is part of the outer one's layout, not a second root.
    test::UiFixture ui;
    auto& inner = ui.AddAt("Inner", nullptr, {100, 100}, {500, 500});
    inner.object().AddComponent<Canvas>();
    inner.object().AddComponent<UiImage>();
    ui.ui().UpdateLayout();
    const UiDrawList& list = ui.ui().BuildDrawList();
    EXPECT_EQ(list.quadCount(), 1u);
    ExpectRectNear(inner.screenRect(), {{100, 100}, {600, 600}});
}

}  // namespace
}  // namespace engine
