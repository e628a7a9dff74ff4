// The UI's draw list: what each graphic leaves at a pixel (through the reference shader), the
// looks that tint whole subtrees, and how few batches a screen takes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/shape_reference.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

using ui_shader::ReferencePixel;

// Builds small canvases in code, has the UI system turn them into a draw list, and checks that
// list in two ways: by sampling single pixels through ReferencePixel, and by reading its quads,
// vertices and batches directly. The UiDraw fixture builds the list on the first read and keeps
// it, so a test sets up its objects first, reads next, and calls Rebuild before it reads a later
// change. The fill cases run one test body over a table. The batch tests share one busy screen and
// count how often a change of atlas splits it.
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kBlue{0, 0, 1, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kClear{0, 0, 0, 0};

// The default tolerance of 0.02 is about five steps of an 8-bit channel. The checks are EXPECTs,
// so a wrong colour reports each channel that is off and not just the first.
void ExpectColour(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 0.02f) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

// Objects added after the first Pixel() or list() stay out of what the test sees until Rebuild()
// is called.
class UiDraw : public testing::Test {
protected:
    // Returns the image itself, so a test can go on setting its fields up to the first read.
    UiImage& AddImage(glm::vec2 topLeft, glm::vec2 size, glm::vec4 colour = kRed) {
        UiImage& image = ui.AddAt("Image", nullptr, topLeft, size).object().AddComponent<UiImage>();
        image.color = colour;
        return image;
    }
    // The colour is left at the label's default, which the glyph tests below rely on being white.
    Label& AddLabel(const std::string& text, glm::vec2 topLeft, glm::vec2 size, float fontSize) {
        Label& label = ui.AddAt("Label", nullptr, topLeft, size).object().AddComponent<Label>();
        label.text = text;
        label.fontSize = fontSize;
        return label;
    }
    // The pixel at (x, y): its centre is at (x + 0.5, y + 0.5).
    glm::vec4 Pixel(float x, float y) { return ReferencePixel(list(), {x + 0.5f, y + 0.5f}); }
    // BuildDrawList runs once and later calls return the same list, so a run of Pixel() checks
    // costs one build and looks at one state of the screen.
    const UiDrawList& list() {
        if (!built_) ui.ui().BuildDrawList();
        built_ = true;
        return ui.ui().drawList();
    }
    // Just drops the flag: the build itself waits for the next list() or Pixel(). Two calls in a
    // row therefore give one build, not two.
    void Rebuild() { built_ = false; }

    test::UiFixture ui;
    bool built_ = false;
};

TEST_F(UiDraw, RoundedRectanglesLoseTheirCorners) {
    // The corner's circle is centred 40 in from both edges, at (140, 140). Pixel (110, 110) has
    // its centre at (110.5, 110.5), 29.5 x 1.414 = 41.7 away: outside by more than the soft edge.
    AddImage({100, 100}, {200, 100}).cornerRadius = 40;
    ExpectColour(Pixel(100, 100), kClear);  // in the cut corner
    ExpectColour(Pixel(110, 110), kClear);
    ExpectColour(Pixel(200, 150), kRed);
    ExpectColour(Pixel(100, 150), kRed);  // the straight edges stay
    ExpectColour(Pixel(299, 199), kClear);
    ExpectColour(Pixel(300, 150), kClear);  // just outside
}

TEST_F(UiDraw, CirclesFitTheShorterSide) {
    // Centre (450, 150), radius 50. Pixel (410, 110) lies 39.5 x 1.414 = 55.9 from the centre, so
    // it is cut, while (449, 101) lies 48.5 straight above it and is full.
    AddImage({400, 100}, {100, 100}).shape = ImageShape::Circle;
    ExpectColour(Pixel(400, 100), kClear);
    ExpectColour(Pixel(410, 110), kClear);  // outside the circle, inside the square
    ExpectColour(Pixel(449, 149), kRed);
    ExpectColour(Pixel(449, 101), kRed);
}

TEST_F(UiDraw, OutlinesLieInsideTheEdge) {
    UiImage& image = AddImage({100, 300}, {200, 100}, kWhite);
    image.outlineWidth = 10;
    image.outlineColor = kBlue;
    // 4.5 pixels below the top edge, inside the 10-pixel band; the white sample at y = 320 is 20.5
    // deep and past it. The last sample, 1.5 above the edge, shows that the outline does not grow
    // outwards.
    ExpectColour(Pixel(150, 304), kBlue);
    ExpectColour(Pixel(104, 350), kBlue);
    ExpectColour(Pixel(150, 320), kWhite);
    ExpectColour(Pixel(150, 298), kClear);
}

TEST_F(UiDraw, GradientsRunFromTopToBottom) {
    UiImage& image = AddImage({100, 500}, {200, 100});
    image.gradient = true;
    // The image's own colour is the top end of the gradient and this is the bottom end.
    image.colorBottom = kBlue;
    ExpectColour(Pixel(150, 500), kRed, 0.03f);
    ExpectColour(Pixel(150, 599), kBlue, 0.03f);
    // The pixel's centre is 49.5 of 100 down, so the exact mix is 0.505 red and 0.495 blue; the
    // wider tolerance covers this half-pixel shift, at both ends as well.
    ExpectColour(Pixel(150, 549), {0.5f, 0, 0.5f, 1}, 0.03f);
}

// One way of filling an image, with points that must stay opaque and points that must vanish. Y
// grows downwards, so {20, -20} is up and to the right of the centre. The points keep clear of the
// cut, where the soft edge would give a partial alpha.
struct FillCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    FillMethod method;
    FillOrigin origin;
    // Tells cases apart for radial fills; the horizontal and vertical entries simply pass true.
    bool clockwise;
    // Goes through SetFillAmount, so an entry may lie outside 0 to 1 to show that it is limited.
    float amount;
    std::vector<glm::vec2> kept, cut;  // offsets from the centre of a 100 x 100 image
};

// Adds a FillCase to the UiDraw fixture; gtest makes a new fixture, and so a new canvas, for each
// case.
class UiFill : public UiDraw, public testing::WithParamInterface<FillCase> {};

TEST_P(UiFill, KeepsTheFilledPart) {
    const FillCase& c = GetParam();
    // Covers x 400 to 500 and y 700 to 800, which puts the centre the offsets count from at (450,
    // 750). LeftQuarter keeps x up to 425: its offset -40 samples 410.5 and stays, offset 0
    // samples 450.5 and goes.
    UiImage& image = AddImage({400, 700}, {100, 100});
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.SetFillAmount(c.amount);
    // Either list may be empty: Empty keeps no point and BeyondFull cuts none.
    for (glm::vec2 at : c.kept)
        EXPECT_GT(Pixel(450 + at.x, 750 + at.y).a, 0.99f) << at.x << ", " << at.y;
    for (glm::vec2 at : c.cut)
        EXPECT_LT(Pixel(450 + at.x, 750 + at.y).a, 0.01f) << at.x << ", " << at.y;
}

// Radial fills sweep from the origin's direction: a clockwise quarter from Top is the upper right,
// from Left the upper left. Empty also tests offset -49, 1.5 pixels inside the starting edge, so
// that no sliver is left at zero. BeyondFull passes 3, which must act as 1 and keep opposite
// quadrants.
const FillCase kFills[] = {
    {"LeftQuarter",
     FillMethod::Horizontal,
     FillOrigin::Left,
     true,
     0.25f,
     {{-40, 0}},
     {{0, 0}, {40, 0}}},
    {"RightQuarter",
     FillMethod::Horizontal,
     FillOrigin::Right,
     true,
     0.25f,
     {{40, 0}},
     {{0, 0}, {-40, 0}}},
    {"FromBottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.5f, {{0, 20}}, {{0, -20}}},
    {"FromTop", FillMethod::Vertical, FillOrigin::Top, true, 0.5f, {{0, -20}}, {{0, 20}}},
    {"RadialQuarter",
     FillMethod::Radial,
     FillOrigin::Top,
     true,
     0.25f,
     {{20, -20}},
     {{-20, -20}, {20, 20}, {-20, 20}}},
    {"RadialHalf",
     FillMethod::Radial,
     FillOrigin::Top,
     true,
     0.5f,
     {{20, -20}, {20, 20}},
     {{-20, 20}, {-20, -20}}},
    {"RadialCounterClockwise",
     FillMethod::Radial,
     FillOrigin::Top,
     false,
     0.25f,
     {{-20, -20}},
     {{20, -20}, {20, 20}}},
    {"RadialFromLeft",
     FillMethod::Radial,
     FillOrigin::Left,
     true,
     0.25f,
     {{-20, -20}},
     {{20, -20}, {-20, 20}}},
    {"Empty", FillMethod::Horizontal, FillOrigin::Left, true, 0, {}, {{-49, 0}, {0, 0}}},
    {"BeyondFull", FillMethod::Radial, FillOrigin::Top, true, 3, {{-20, -20}, {20, 20}}, {}},
};

// Names the cases after their entries, so a failure reads LeftQuarter and not an index.
INSTANTIATE_TEST_SUITE_P(Cases, UiFill, testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiDraw, FillAmountsStayWithinRange) {
    UiImage& image = AddImage({100, 100}, {100, 100});
    image.SetFillAmount(1.7f);  // a progress beyond the finish
    EXPECT_EQ(image.fillAmount(), 1);
    image.SetFillAmount(-0.2f);
    EXPECT_EQ(image.fillAmount(), 0);
    // A value strictly between the limits, so that a NaN turned into 0 or 1 would show below.
    image.SetFillAmount(0.4f);
    test_support::LogCapture log;
    // NaN compares false with everything, so limiting by comparison alone cannot be relied on to
    // catch it. The setter must refuse it, keep the old amount and warn once.
    image.SetFillAmount(std::nanf(""));
    EXPECT_EQ(image.fillAmount(), 0.4f);
    EXPECT_EQ(log.Warnings("not a number"), 1);
}

TEST_F(UiDraw, ShadowsAreDrawnUnderAndOffset) {
    UiImage& image = AddImage({100, 900}, {200, 100});
    image.shadowColor = {0, 0, 0, 1};
    // The image ends at y = 1000 and its shadow at 1008. Row 1004 therefore shows shadow alone,
    // and row 1009, 1.5 pixels past the shadow, shows nothing.
    image.shadowOffset = {0, 8};
    ExpectColour(Pixel(200, 1004), {0, 0, 0, 1});  // below the image: the shadow
    ExpectColour(Pixel(200, 950), kRed);           // the image is on top
    ExpectColour(Pixel(200, 1009), kClear);
}

TEST_F(UiDraw, GroupsAndControlsTintEverythingBelow) {
    UiImage& faded = AddImage({100, 100}, {100, 100}, kWhite);
    // The group sits on the image's own object: its alpha covers that object and not just the
    // children.
    faded.object().AddComponent<CanvasGroup>().alpha = 0.5f;
    Button& dimmed = ui.AddButton("Dimmed", nullptr, {300, 100}, {100, 100});
    dimmed.interactable = false;
    Button& held = ui.AddButton("Held", nullptr, {500, 100}, {100, 100});
    // There is no UpAt, so the button is still held when the list is built. The frame is needed
    // because the touch takes effect in the next frame run.
    ui.Play({test::DownAt(550, 150), test::RunFrames()});
    EXPECT_NEAR(Pixel(150, 150).a, 0.5f, 0.01f);
    // A control that takes no presses is darkened to 0.6 with its alpha left at 1; a held one goes
    // to 0.85.
    ExpectColour(Pixel(350, 150), {0.6f, 0.6f, 0.6f, 1});
    // Sampled well inside, as a held button is also drawn smaller, shrunk towards its top-left
    // pivot.
    ExpectColour(Pixel(540, 140), {0.85f, 0.85f, 0.85f, 1});
    (void)held;
}

// The right edge of the ink on row y, scanning right from x.
float InkRightEdge(const UiDrawList& list, float x, float y) {
    // Ink is alpha of at least one half, which puts the edge in the middle of the soft border. The
    // limit of 2000, past the 1080-pixel canvas, ends the scan if the ink never stops. Started off
    // the ink, it returns x unchanged.
    while (ReferencePixel(list, {x + 0.5f, y + 0.5f}).a >= 0.5f && x < 2000)
        x += 1;
    // The first position without ink. It is a whole number of steps from the start, so two edges
    // scanned from the same x differ by whole pixels.
    return x;
}

TEST_F(UiDraw, GlyphsCoverTheirOutline) {
    // The bar is one straight stroke, so the middle of its quad is ink and a scan to the right
    // meets a single edge.
    Label& label = AddLabel("|", {0, 0}, {400, 400}, 200);
    const UiDrawList& drawn = list();
    // Must hold before the corners are read: vertices 0 and 2 are opposite corners, and their mean
    // is the quad's centre.
    ASSERT_EQ(drawn.quadCount(), 1u);
    const glm::vec2 centre = (drawn.vertices()[0].position + drawn.vertices()[2].position) * 0.5f;
    ExpectColour(ReferencePixel(drawn, centre), kWhite);
    // Inside the label's rectangle but away from the glyph, so a label that filled its whole box
    // would fail here.
    ExpectColour(Pixel(5, 5), kClear);
    const float plainEdge = InkRightEdge(drawn, centre.x, centre.y);
    EXPECT_GT(plainEdge - centre.x, 5);

    // An outline rings the ink outside its edge.
    label.outlineWidth = 8;
    // With a width of 8, the sample 3 pixels past the plain edge falls in the ring and the one 12
    // past it falls beyond. The centre must stay white: the ring does not cover the ink.
    label.outlineColor = kRed;
    Rebuild();
    ExpectColour(Pixel(plainEdge + 3, centre.y), kRed, 0.05f);
    EXPECT_LT(Pixel(plainEdge + 12, centre.y).a, 0.05f);
    ExpectColour(ReferencePixel(list(), centre), kWhite);

    // Bold moves the edge out by 0.035 em (7 pixels at 200).
    label.outlineWidth = 0;
    // The outline is off by now because the scan goes by alpha and would count the ring as ink.
    label.bold = true;
    Rebuild();
    // The scan moves in whole pixels, so the tolerance accepts 6, 7 or 8.
    EXPECT_NEAR(InkRightEdge(list(), centre.x, centre.y) - plainEdge, 7, 1.5f);
}

TEST_F(UiDraw, LabelShadowsSitUnderTheText) {
    Label& label = AddLabel("|", {0, 0}, {400, 400}, 200);
    label.shadowColor = {0, 0, 0, 1};
    label.shadowOffset = {30, 0};
    const UiDrawList& drawn = list();
    ASSERT_EQ(drawn.quadCount(), 2u);  // the shadow first
    // Vertices 0 to 3 belong to the shadow, so the glyph's opposite corners are 4 and 6.
    const glm::vec2 centre = (drawn.vertices()[4].position + drawn.vertices()[6].position) * 0.5f;
    ExpectColour(ReferencePixel(drawn, centre), kWhite);
    // 30 pixels is more than the stroke reaches from its centre, so the shadow shows here with no
    // ink over it.
    ExpectColour(ReferencePixel(drawn, centre + glm::vec2(30, 0)), {0, 0, 0, 1});
}

TEST_F(UiDraw, SpritesDrawTheirLayersInTheirColours) {
    // White leaves the layers' own colours as they are.
    UiImage& coin = AddImage({100, 100}, {200, 200}, kWhite);
    coin.sprite = "coin";
    // The coin has two layers, with a quad for each.
    ASSERT_EQ(list().quadCount(), 2u);
    // Inside the gold disc, clear of the dollar sign.
    ExpectColour(Pixel(120, 200), {1, 0.8f, 0.2f, 1}, 0.03f);
    ExpectColour(Pixel(101, 101), kClear);
    // Sprites are drawn from the sprite table's own font atlas, as glyphs are from theirs.
    EXPECT_EQ(list().AtlasOfQuad(0), &ui.canvas().sprites->font());

    // A missing sprite draws nothing and is reported once.
    test_support::LogCapture log;
    coin.sprite = "gem";
    Rebuild();
    EXPECT_EQ(list().quadCount(), 0u);
    Rebuild();
    // Rebuild() above merely cleared the flag; this call does the second build, without which the
    // single warning would prove nothing about repeats.
    list();
    EXPECT_EQ(log.Warnings("'gem'"), 1);
}

TEST_F(UiDraw, SlicedSpritesKeepTheirCornersAndStretchTheMiddle) {
    // A disc sliced 10 texels in from its outline: a pill-ended panel of any size.
    UiImage& panel = AddImage({100, 100}, {300, 100}, kWhite);
    panel.sprite = "panel";
    panel.sliced = true;
    const UiDrawList& drawn = list();
    // A 3 x 3 grid of cells with four vertices each: quad 0 is the top-left cell, and quad 4, from
    // vertex 16, is the middle.
    ASSERT_EQ(drawn.quadCount(), 9u);
    // The top-left cell keeps its size: the atlas margin (6) and the border (10), one texel to a
    // pixel at this canvas scale.
    EXPECT_EQ(drawn.vertices()[0].position, glm::vec2(94, 94));
    EXPECT_EQ(drawn.vertices()[2].position, glm::vec2(110, 110));
    // The middle cell stretches over the rest.
    EXPECT_EQ(drawn.vertices()[4 * 4].position, glm::vec2(110, 110));
    // The panel ends at (400, 200), and the border of 10 on the far sides leaves (390, 190).
    EXPECT_EQ(drawn.vertices()[4 * 4 + 2].position, glm::vec2(390, 190));
    ExpectColour(Pixel(250, 150), kWhite);  // the middle is inside
    ExpectColour(Pixel(250, 102), kWhite);  // so is the top edge, clear of the corners
    ExpectColour(Pixel(101, 101), kClear);  // the corner is the disc's: rounded off
}

TEST_F(UiDraw, InlineSpritesKeepTheirColoursAndNoOutlineInsideText) {
    Label& label = AddLabel("<sprite=0>A", {0, 0}, {600, 400}, 200);
    label.color = kBlue;
    label.outlineWidth = 6;
    const UiDrawList& drawn = list();
    // With four vertices to a quad, the letter's first vertex is number 8.
    ASSERT_EQ(drawn.quadCount(), 3u);  // the coin's two layers, then the letter
    const UiVertex& disc = drawn.vertices()[0];
    EXPECT_EQ(disc.color[0], 255);  // gold, not the label's blue
    // Gold's blue part is 0.2, and 0.2 x 255 = 51; the label's blue would give 0 in channel 0 and
    // 255 here.
    EXPECT_EQ(disc.color[2], 51);
    EXPECT_EQ(disc.shape.w, 0);  // the text's outline passes the sprite by
    EXPECT_EQ(drawn.vertices()[8].shape.w, 6);
}

TEST_F(UiDraw, AShapeQuadCarriesWhatTheShaderNeeds) {
    UiImage& image = AddImage({100, 100}, {200, 100});
    image.cornerRadius = 12;
    const UiDrawList& drawn = list();
    ASSERT_EQ(drawn.vertices().size(), 4u);
    // Two triangles that share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(drawn.indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // One pixel of room around the rectangle for the soft edge.
    EXPECT_EQ(drawn.vertices()[0].position, glm::vec2(99, 99));
    EXPECT_EQ(drawn.vertices()[2].position, glm::vec2(301, 201));
    // Measured from the rectangle's centre at (200, 150): 99 - 200 = -101 and 99 - 150 = -51, so
    // the room for the soft edge is included.
    EXPECT_EQ(drawn.vertices()[0].local, glm::vec2(-101, -51));
    // Half the width, half the height, the corner radius and the outline width. The half sizes are
    // the rectangle's own, without the extra pixel.
    EXPECT_EQ(drawn.vertices()[0].shape, glm::vec4(100, 50, 12, 0));
    EXPECT_EQ(drawn.vertices()[0].params, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(drawn.screenSize(), glm::ivec2(1080, 1920));
}

// A screen of 30 controls in the game's font: buttons with captions, toggles with checks,
// icons, counters, bars and a slider.
void BuildBusyScreen(test::UiFixture& ui) {
    // The counts must go on adding up to thirty: 8 buttons, 6 toggles, 6 icons, 6 counters, 3 bars
    // and 1 slider.
    for (int i = 0; i < 8; ++i) {
        Button& button = ui.AddButton("Button", nullptr, {40.0f + 120 * i, 100}, {110, 140});
        button.object().GetComponent<UiImage>()->cornerRadius = 24;
        // The shadow, the rounded shape and the outlined caption put different looks next to each
        // other in drawing order.
        button.object().GetComponent<UiImage>()->shadowColor = {0, 0, 0, 0.4f};
        Object& caption = ui.AddAt("Caption", &button.object(), {0, 0}, {110, 140}).object();
        Label& label = caption.AddComponent<Label>();
        label.text = "GO " + std::to_string(i);
        label.outlineWidth = 4;
    }
    for (int i = 0; i < 6; ++i) {
        Object& cell = ui.AddAt("Toggle", nullptr, {40.0f + 160 * i, 400}, {140, 140}).object();
        cell.AddComponent<UiImage>();
        Object& check = ui.AddAt("Check", &cell, {20, 20}, {100, 100}).object();
        check.AddComponent<UiImage>().sprite = "gear";
        cell.AddComponent<Toggle>().graphic = ObjectRef(check);
    }
    for (int i = 0; i < 6; ++i) {
        UiImage& icon = ui.AddAt("Icon", nullptr, {40.0f + 160 * i, 700}, {100, 100})
                            .object()
                            .AddComponent<UiImage>();
        // Alternates the two sprites, so neighbours differ.
        icon.sprite = i % 2 ? "coin" : "gear";
    }
    for (int i = 0; i < 6; ++i) {
        Label& counter = ui.AddAt("Counter", nullptr, {40.0f + 160 * i, 900}, {150, 80})
                             .object()
                             .AddComponent<Label>();
        // Puts a sprite and digits into one label, so both kinds of quad come from the same text.
        counter.text = "<sprite=0> " + std::to_string(100 * i);
        counter.shadowColor = {0, 0, 0, 0.5f};
    }
    for (int i = 0; i < 3; ++i) {
        Object& bar = ui.AddAt("Bar", nullptr, {40, 1100.0f + 100 * i}, {1000, 60}).object();
        bar.AddComponent<UiImage>().gradient = true;
        UiImage& fill = ui.AddAt("Fill", &bar, {0, 0}, {1000, 60}).object().AddComponent<UiImage>();
        fill.fillMethod = FillMethod::Horizontal;
        // Fills of 0.3, 0.6 and 0.9, each over a gradient bar.
        fill.SetFillAmount(0.3f * (i + 1));
    }
    Object& slider = ui.AddAt("Slider", nullptr, {40, 1500}, {1000, 60}).object();
    slider.AddComponent<UiImage>();
    slider.AddComponent<Slider>();
}

TEST_F(UiDraw, AScreenOfThirtyControlsIsOneBatch) {
    BuildBusyScreen(ui);
    const UiDrawList& drawn = list();
    // Keeps the single batch from passing on a nearly empty screen.
    EXPECT_GT(drawn.quadCount(), 100u);
    ASSERT_EQ(drawn.batches().size(), 1u);
    EXPECT_EQ(drawn.batches()[0].atlas, ui.canvas().font.get());
    // The one batch spans the whole index list, so no quad is left out of it.
    EXPECT_EQ(drawn.batches()[0].indexCount, drawn.indices().size());
}

TEST_F(UiDraw, AnotherFontStartsABatchOnlyWhereItIsDrawn) {
    BuildBusyScreen(ui);
    // Added last, so it is drawn after everything else and costs one extra batch.
    Label& other = AddLabel("other", {0, 1700}, {500, 100}, 40);
    other.font = test::MakeMonoFont();
    EXPECT_EQ(list().batches().size(), 2u);
    other.object().SetSiblingIndex(3);  // among the buttons: the game's font on both sides
    Rebuild();
    // Quads keep their drawing order, so the label in the middle splits the game's font into a
    // batch before it and a batch after it.
    EXPECT_EQ(list().batches().size(), 3u);
}

TEST_F(UiDraw, TheFrameDrawListIsBuiltOncePerFrame) {
    AddImage({100, 100}, {100, 100});
    // Goes through the frame and FrameDrawList() instead of list(), which would call BuildDrawList
    // itself and hide whether the frame's list is kept.
    ui.Frame();
    UiSystem& system = ui.ui();
    EXPECT_EQ(system.FrameDrawList().quadCount(), 1u);
    AddImage({300, 100}, {100, 100});  // too late for this frame's list
    EXPECT_EQ(system.FrameDrawList().quadCount(), 1u);
    ui.Frame();
    EXPECT_EQ(system.FrameDrawList().quadCount(), 2u);
}

TEST_F(UiDraw, NothingIsDrawnForEmptyRectanglesOrInactiveObjects) {
    AddImage({100, 100}, {0, 100});
    // A negative height counts as empty, just like the zero width above.
    AddImage({100, 100}, {100, -5});
    UiImage& hidden = AddImage({100, 100}, {100, 100});
    hidden.object().SetActive(false);
    UiImage& off = AddImage({100, 100}, {100, 100});
    // The component's own switch, apart from the object's: the object stays active and still
    // nothing is drawn.
    off.SetEnabled(false);
    EXPECT_EQ(list().quadCount(), 0u);
}

}  // namespace
}  // namespace engine
