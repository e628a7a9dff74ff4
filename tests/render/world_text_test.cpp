// World text: letters colour the pixels where they stand, with the outline around the fill; text
// fixed in its object's plane turns with it while camera-facing text stays readable; every text
// of a font is one draw call, counted the same by the null backend and GL; what cannot show is
// not drawn; and every bad value from a data file or from code is refused with one warning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/builtin_types.h"
#include "engine/render/world_text.h"
#include "engine/resources/template.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

using nlohmann::json;

// At 0.5 the sky is about 128 of 255 in each channel, so it passes neither of Measure's colour
// tests. kFill is about 255 red and 26 blue, kOutline the reverse. Change one of these and the
// thresholds in Measure must still tell the three apart.
const glm::vec3 kTextSky{0.5f, 0.5f, 0.5f};
const glm::vec4 kFill{1.0f, 0.1f, 0.1f, 1.0f};
const glm::vec4 kOutline{0.1f, 0.1f, 1.0f, 1.0f};

// The label gets the widest outline allowed, so that Measure finds enough blue pixels; tests that
// want another look change it afterwards. The setters' results are dropped here: a refused size
// would show up as a warning and the old value, not as a failure.
engine::WorldText& PlaceText(engine::Scene& scene, const std::string& text, const glm::vec3& at,
                             float size) {
    engine::Object& object = scene.CreateObject("Label");
    object.transform().SetLocalPosition(at);
    engine::WorldText& label = object.AddComponent<engine::WorldText>();
    label.SetText(text);
    label.SetSize(size);
    label.SetColor(kFill);
    label.SetOutlineColor(kOutline);
    label.SetOutlineWidth(engine::WorldText::kMaxOutlineWidth);
    return label;
}

// Pixels of the picture that are mostly red (the fill) and mostly blue (the outline).
struct Coverage {
    int fill = 0;
    int outline = 0;
    // The minimums start beyond a picture's width and the maximums below zero, so the first
    // matching pixel replaces both. With no match they keep these values and a middle worked out
    // from them means nothing, so check the count as well.
    int fillMinX = 1 << 20, fillMaxX = -1, outlineMinX = 1 << 20, outlineMaxX = -1;
};

Coverage Measure(const engine::Image& picture) {
    Coverage c;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto p = picture.Pixel(x, y);
            // Blended edge pixels fall in neither class: halfway from fill to outline is about 140
            // red and 140 blue, halfway from fill to sky about 191 red. The counts are therefore a
            // little below the true areas.
            if (p[0] > 200 && p[2] < 80) {
                ++c.fill;
                c.fillMinX = std::min(c.fillMinX, x);
                c.fillMaxX = std::max(c.fillMaxX, x);
            } else if (p[2] > 200 && p[0] < 80) {
                ++c.outline;
                c.outlineMinX = std::min(c.outlineMinX, x);
                c.outlineMaxX = std::max(c.outlineMaxX, x);
            }
        }
    }
    return c;
}

class TextPictureTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // A skip in the base class's SetUp returns from that function alone, so without this check
        // the engine would still be started here.
        if (IsSkipped()) return;
        StartEngine(96, 96);
        engine::SkyMaterial sky;
        // One colour from top to ground, with fog and shadows off, leaves the text as the one
        // thing that can pass Measure's tests.
        sky.top = sky.horizon = sky.ground = kTextSky;
        engine().renderSettings().sky = sky;
        engine().renderSettings().fog.enabled = false;
        engine().renderSettings().shadows.enabled = false;
        camera_ = &PlaceCamera({0, 0, -4}, {0, 0, 0});
    }

    engine::Camera* camera_ = nullptr;
};

TEST_F(TextPictureTest, LettersAreFilledAndOutlinedWhereTheyStand) {
    PlaceText(scene(), "HI", {0, 0, 0}, 1.5f);
    const engine::Image picture = Picture();
    const Coverage c = Measure(picture);
    // These are loose lower bounds, so small rasterising differences between GPUs do not matter.
    EXPECT_GT(c.fill, 100);
    EXPECT_GT(c.outline, 50);
    // A rim around the letters, not their whole quads: at its widest it stays within the
    // distances the atlas holds.
    EXPECT_LT(c.outline, 2 * c.fill);
    // The outline lies around the letters: beyond the fill on both sides.
    EXPECT_LT(c.outlineMinX, c.fillMinX);
    EXPECT_GT(c.outlineMaxX, c.fillMaxX);
    // Centred on the object: the fill's middle lies within a few pixels of the picture's.
    EXPECT_NEAR((c.fillMinX + c.fillMaxX) / 2.0, 48.0, 4.0);
    // A corner pixel far from the letters must keep the sky's colour, within 3 levels: the text's
    // quads leave no tint outside the glyphs.
    EXPECT_TRUE(NearColour(picture.Pixel(1, 1), kTextSky, 3));
}

TEST_F(TextPictureTest, WithoutAnOutlineOnlyTheFillShows) {
    // The outline colour is still blue here; the zero width alone has to remove the rim, down to
    // the last blue pixel.
    PlaceText(scene(), "HI", {0, 0, 0}, 1.5f).SetOutlineWidth(0.0f);
    const Coverage c = Measure(Picture());
    EXPECT_GT(c.fill, 100);
    EXPECT_EQ(c.outline, 0);
}

// Covers count: text shows again only once every cover is gone; a cover removed that was never
// added is refused with a warning and leaves the count alone.
TEST_F(TextPictureTest, CoveredTextIsNotDrawnUntilEveryCoverIsGone) {
    PlaceText(scene(), "HI", {0, 0, 0}, 1.5f);
    renderer().AddWorldTextCover();
    // Two covers, so that the first removal below still leaves one. A plain on/off flag would show
    // the text too early and fail there.
    renderer().AddWorldTextCover();
    EXPECT_EQ(Measure(Picture()).fill, 0);
    renderer().RemoveWorldTextCover();
    EXPECT_EQ(Measure(Picture()).fill, 0);
    renderer().RemoveWorldTextCover();
    EXPECT_GT(Measure(Picture()).fill, 100);
    renderer().RemoveWorldTextCover();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // This shows that the refused removal did not take the count to -1: from there one new cover
    // would bring it to 0 and the text would be drawn.
    renderer().AddWorldTextCover();
    EXPECT_EQ(Measure(Picture()).fill, 0);
}

TEST_F(TextPictureTest, FixedTextTurnsWithItsObjectAndCameraFacingTextStaysReadable) {
    struct Case {
        engine::TextFacing facing;
        float turn;  // degrees about the object's up axis
        bool seen;
    };
    const Case cases[] = {{engine::TextFacing::Fixed, 0, true},
                          {engine::TextFacing::Fixed, 90, false},  // edge-on
                          {engine::TextFacing::Camera, 90, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.facing)) + " turned " + std::to_string(c.turn));
        // Run again for each case, so that a label from the case before does not add to the
        // coverage.
        SetUp();
        engine::WorldText& label = PlaceText(scene(), "HI", {0, 0, 0}, 1.5f);
        label.SetFacing(c.facing);
        label.object().transform().SetLocalEulerAngles({0, c.turn, 0});
        const Coverage coverage = Measure(Picture());
        // One comparison serves both outcomes: a seen label needs more than 50 fill pixels, an
        // unseen one may have at most 50.
        EXPECT_EQ(coverage.fill > 50, c.seen) << coverage.fill;
    }
}

TEST_F(TextPictureTest, FixedTextReadsLeftToRightFromBehindItsObject) {
    // "L" has its stem on the left: more fill in the left half of its box than the right.
    PlaceText(scene(), "L", {0, 0, 0}, 2.0f).SetFacing(engine::TextFacing::Fixed);
    const engine::Image picture = Picture();
    const Coverage c = Measure(picture);
    ASSERT_GT(c.fill, 50);
    // The middle of the fill's own box, not of the picture, so the result does not depend on how
    // the letter is centred. The ASSERT above keeps the starting values of an empty Coverage out
    // of this sum.
    const int middle = (c.fillMinX + c.fillMaxX) / 2;
    int left = 0, right = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto p = picture.Pixel(x, y);
            // The conditional yields the variable itself, so the increment lands on one of the two
            // counters.
            if (p[0] > 200 && p[2] < 80) ++(x < middle ? left : right);
        }
    }
    // Left must exceed one and a half times right: with 30 pixels on the right, at least 46 on the
    // left. Mirrored text would have its stem on the right and fail.
    EXPECT_GT(left, right * 3 / 2);
}

TEST_F(TextPictureTest, GlAndTheNullBackendCountOneCallForAllTextOfAFont) {
    // Nine labels, "x0" to "x8", spread from -1.2 to 1.2 across the view. With two glyphs each
    // that makes 18 quads, the 2 * 18 triangles expected below.
    for (int i = 0; i < 9; ++i)
        PlaceText(scene(), "x" + std::to_string(i), {i * 0.3f - 1.2f, 0, 2}, 0.3f);
    // Called for its effect: the renderer has to be in the engine before the frame runs, or there
    // would be no counts to read.
    renderer();
    engine().RunFrame(1.0 / 60.0);
    // Copied, because Picture below draws again and the counts of this frame are still needed
    // afterwards.
    const engine::FrameStats counted = renderer().lastFrame();
    engine::FrameStats drawn;
    Picture(&drawn);
    EXPECT_EQ(drawn.drawCalls, 2);           // the sky and the text
    EXPECT_EQ(drawn.triangles, 1 + 2 * 18);  // two glyphs each
    EXPECT_EQ(counted.drawCalls, drawn.drawCalls);
    EXPECT_EQ(counted.triangles, drawn.triangles);
}

// Checks what is drawn through the frame's counts alone, so it needs no GL. With shadows off and
// one camera, a frame is one call for the sky plus one if text shows.
class TextCountTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine().renderSettings().shadows.enabled = false;
        PlaceCamera({0, 0, -4}, {0, 0, 0});
        renderer();
    }

    // Returns the renderer's own record, not a copy. Read it at once, as the tests do, since the
    // next frame can change it.
    const engine::FrameStats& Draw() {
        engine().RunFrame(1.0 / 60.0);
        return renderer().lastFrame();
    }
};

TEST_F(TextCountTest, WhatCannotShowIsNotDrawn) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(engine::WorldText&);
    };
    const Case cases[] = {
        {"behind the camera",
         [](engine::WorldText& t) {
             t.object().transform().SetLocalPosition({0, 0, -10});
         }},
        {"far to the side",
         [](engine::WorldText& t) {
             t.object().transform().SetLocalPosition({50, 0, 0});
         }},
        {"no text", [](engine::WorldText& t) { t.SetText(""); }},
        {"only spaces", [](engine::WorldText& t) { t.SetText("   "); }},
        {"see-through",
         [](engine::WorldText& t) {
             // Both alphas go to zero, since PlaceText gives the label a wide outline that would
             // still show without its fill.
             t.SetColor({1, 1, 1, 0});
             t.SetOutlineColor({0, 0, 0, 0});
         }},
        {"scaled to nothing",
         [](engine::WorldText& t) { t.object().transform().SetLocalScale(glm::vec3(0)); }},
        {"switched off", [](engine::WorldText& t) { t.SetEnabled(false); }},
        {"object deactivated", [](engine::WorldText& t) { t.object().SetActive(false); }},
        {"destroyed", [](engine::WorldText& t) { t.scene().Destroy(t.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        engine::WorldText& label = PlaceText(scene(), "x2", {0, 0, 0}, 0.5f);
        // Drawn once before the change, so the drop from 2 to 1 is due to the change, and nothing
        // kept from this frame may still be drawn.
        EXPECT_EQ(Draw().drawCalls, 2);
        // The "destroyed" case ends the label's life, so the reference must not be used after this
        // call.
        c.change(label);
        EXPECT_EQ(Draw().drawCalls, 1);  // the sky only
        // The streamed front() is evaluated only when the check fails, which is when the list has
        // an entry.
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
    }
}

TEST_F(TextCountTest, TextFadesOutBetweenItsDistancesFromTheCamera) {
    struct Case {
        float distance;  // from the camera, straight ahead
        bool drawn;
    };
    for (const Case& c : {Case{3, true}, Case{5.9f, true}, Case{8.1f, false}, Case{30, false}}) {
        SCOPED_TRACE(c.distance);
        SetUp();
        // The camera stands at z = -4, so a distance of 5.9 puts the label at z = 1.9.
        engine::WorldText& label = PlaceText(scene(), "x2", {0, 0, c.distance - 4}, 0.5f);
        ASSERT_TRUE(label.SetFade(4, 8));
        EXPECT_EQ(Draw().drawCalls, c.drawn ? 2 : 1);
    }
    engine::WorldText& label = PlaceText(scene(), "x2", {0, 0, 0}, 0.5f);
    ASSERT_TRUE(label.SetFade(4, 8));
    EXPECT_FLOAT_EQ(label.Visibility(2), 1.0f);
    // Halfway between 4 and 8: (8 - 6) / (8 - 4) = 0.5.
    EXPECT_FLOAT_EQ(label.Visibility(6), 0.5f);
    EXPECT_FLOAT_EQ(label.Visibility(9), 0.0f);
    // An equal pair at zero is accepted and turns fading off, while an equal pair such as [4, 4]
    // is refused in TextInputTest.
    ASSERT_TRUE(label.SetFade(0, 0));  // never fades
    EXPECT_FLOAT_EQ(label.Visibility(1e6f), 1.0f);
}

TEST_F(TextCountTest, NewTextIsLaidOutAgain) {
    engine::WorldText& label = PlaceText(scene(), "x2", {0, 0, 0}, 0.5f);
    // One triangle for the sky and two per glyph: "x2" gives 5, "x5.5" gives 9.
    EXPECT_EQ(Draw().triangles, 1 + 2 * 2);
    label.SetText("x5.5");
    EXPECT_EQ(Draw().triangles, 1 + 2 * 4);
    label.SetText("x1\nx2");  // two lines
    // The line break adds no quad, so the total is again 9, the same as for "x5.5". The line count
    // below is what proves that this text was laid out anew.
    EXPECT_EQ(Draw().triangles, 1 + 2 * 4);
    EXPECT_EQ(label.layout()->lineCount, 2);
}

TEST_F(TextCountTest, AMissingDefaultFontIsReportedOnceAndNothingIsDrawn) {
    engine::EngineConfig config;
    config.platform = std::make_unique<engine::NullPlatform>(36, 64);
    config.assetsFolder = ROLLKICK_TEST_DATA_DIR;  // no fonts there
    config.generatedAssetsFolder.clear();
    // The config owns its platform through a unique_ptr, so it has to be moved in.
    engine::Engine bare(std::move(config));
    engine::Object& camera = bare.scene().CreateObject("Camera");
    camera.AddComponent<engine::Camera>();
    engine::WorldText& label = PlaceText(bare.scene(), "x2", {0, 0, 3}, 0.5f);
    // Several frames, so that a load tried and reported again on each frame would give more than
    // the one warning expected.
    for (int i = 0; i < 3; ++i)
        bare.RunFrame(1.0 / 60.0);
    EXPECT_EQ(engine::Renderer::Of(bare).lastFrame().drawCalls, 1);  // the sky only
    EXPECT_EQ(label.font(), nullptr);
    EXPECT_EQ(log.Warnings("Fonts/Rounded"), 1);
}

class TextInputTest : public RenderTest {
protected:
    void SetUp() override {
        // The types must be registered before a template that names "WorldText" is read.
        engine::RegisterEngineTypes();
        RenderTest::SetUp();
    }

    // Puts the fields through the same template reading that data files use, then instantiates the
    // result in the test's scene. A template that does not parse is reported with its error text
    // before the pointer is used.
    engine::Object& Load(const json& fields) {
        const json data = {
            {"name", "Label"},
            {"components", json::array({{{"type", "WorldText"}, {"fields", fields}}})}};
        std::string error;
        auto made = engine::Template::FromJson(data, engine().resources(), &error);
        EXPECT_NE(made, nullptr) << error;
        return *made->Instantiate(scene());
    }
};

TEST_F(TextInputTest, GoodFieldsAreAllTaken) {
    // "color" has three numbers and must come out with alpha 1; "outlineColor" has four and keeps
    // its own 0.5.
    engine::Object& object = Load(json::parse(R"({"text": "x1.5", "size": 1.2,
        "color": [1, 0.9, 0.2], "outlineColor": [0.1, 0.1, 0.2, 0.5], "outlineWidth": 0.1,
        "bold": false, "facing": "Fixed", "fade": [10, 20], "font": "Fonts/Rounded"})"));
    auto* label = object.GetComponent<engine::WorldText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "x1.5");
    EXPECT_FLOAT_EQ(label->size(), 1.2f);
    EXPECT_EQ(label->color(), glm::vec4(1, 0.9f, 0.2f, 1));
    EXPECT_EQ(label->outlineColor(), glm::vec4(0.1f, 0.1f, 0.2f, 0.5f));
    EXPECT_FLOAT_EQ(label->outlineWidth(), 0.1f);
    EXPECT_FALSE(label->bold());
    EXPECT_EQ(label->facing(), engine::TextFacing::Fixed);
    EXPECT_FLOAT_EQ(label->fadeStart(), 10.0f);
    EXPECT_FLOAT_EQ(label->fadeEnd(), 20.0f);
    EXPECT_NE(label->font(), nullptr);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(TextInputTest, EachBadValueIsRefusedWithOneWarning) {
    struct Case {
        const char* fields;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"text": 5})", "WorldText.text"},
        {R"({"size": 0})", "WorldText.size"},
        {R"({"size": -2})", "WorldText.size"},
        {R"({"size": 1e6})", "WorldText.size"},
        {R"({"size": "big"})", "WorldText.size"},
        {R"({"color": [2, 0, 0]})", "WorldText.color"},
        {R"({"color": [1, 1, 1, 1.5]})", "WorldText.color"},
        {R"({"color": [1, 1]})", "WorldText.color"},
        {R"({"color": "white"})", "WorldText.color"},
        {R"({"outlineColor": [0, -0.1, 0]})", "WorldText.outlineColor"},
        {R"({"outlineWidth": -0.1})", "WorldText.outlineWidth"},
        {R"({"outlineWidth": 0.5})", "WorldText.outlineWidth"},
        {R"({"bold": "yes"})", "WorldText.bold"},
        {R"({"facing": "Sideways"})", "WorldText.facing"},
        {R"({"facing": 1})", "WorldText.facing"},
        {R"({"fade": [5, 2]})", "WorldText.fade"},
        {R"({"fade": [-1, 3]})", "WorldText.fade"},
        {R"({"fade": [4, 4]})", "WorldText.fade"},
        {R"({"fade": [1]})", "WorldText.fade"},
        {R"({"fade": "far"})", "WorldText.fade"},
        {R"({"font": "Fonts/Missing"})", "Fonts/Missing"},
        {R"({"font": 7})", "WorldText.font"},
        {R"({"font": "../../etc/passwd"})", "../../etc/passwd"},
    };
    // A component without an object, used just to read the default values, so the test need not
    // repeat them.
    const engine::WorldText defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // All cases share one scene and one log, so earlier warnings have to go before the next
        // load is counted.
        log.Clear();
        engine::Object& object = Load(json::parse(c.fields));
        EXPECT_EQ(log.Warnings(), 1) << (log.messages.empty() ? "" : log.messages[0]);
        // The total and the filtered count together mean that the single warning is the one naming
        // this field, or the path for a font that cannot be loaded.
        EXPECT_EQ(log.Warnings(c.warning), 1) << (log.messages.empty() ? "" : log.messages[0]);
        EXPECT_EQ(log.Errors(), 0);
        const auto* label = object.GetComponent<engine::WorldText>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), defaults.text());
        EXPECT_EQ(label->size(), defaults.size());
        EXPECT_EQ(label->color(), defaults.color());
        EXPECT_EQ(label->outlineColor(), defaults.outlineColor());
        EXPECT_EQ(label->outlineWidth(), defaults.outlineWidth());
        EXPECT_EQ(label->bold(), defaults.bold());
        EXPECT_EQ(label->facing(), defaults.facing());
        // Both ends are compared, since a refused pair must change neither: [1] must not leave its
        // 1 behind as the start.
        EXPECT_EQ(label->fadeStart(), defaults.fadeStart());
        EXPECT_EQ(label->fadeEnd(), defaults.fadeEnd());
    }
}

TEST_F(TextInputTest, SettersRefuseWhatDataFilesCannotHold) {
    // JSON has no way to write NaN or infinity, so these can only come from code. Comparisons with
    // NaN are false, so a range check written as "refuse if below or above" would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    engine::WorldText& label = PlaceText(scene(), "x2", {0, 0, 0}, 0.5f);
    log.Clear();
    EXPECT_FALSE(label.SetSize(nan));
    EXPECT_FALSE(label.SetSize(inf));
    EXPECT_FALSE(label.SetOutlineWidth(nan));
    EXPECT_FALSE(label.SetColor({nan, 0, 0, 1}));
    EXPECT_FALSE(label.SetOutlineColor({0, 0, 0, nan}));
    // The cast makes a value outside the enum's named ones. Its refusal is seen in the warning
    // count and in the facing checked at the end.
    label.SetFacing(static_cast<engine::TextFacing>(7));
    EXPECT_FALSE(label.SetFade(1, inf));
    EXPECT_FALSE(label.SetFade(nan, 2));
    // One warning per refused call: two for size, one for outline width, two for the colours, one
    // for facing and two for fade.
    EXPECT_EQ(log.Warnings(), 8);
    // What stays is the value set by PlaceText, not the default: a refused call leaves the label
    // as it was.
    EXPECT_FLOAT_EQ(label.size(), 0.5f);
    EXPECT_EQ(label.color(), kFill);
    EXPECT_EQ(label.outlineColor(), kOutline);
    EXPECT_EQ(label.facing(), engine::TextFacing::Camera);
}

}  // namespace
}  // namespace render_test
