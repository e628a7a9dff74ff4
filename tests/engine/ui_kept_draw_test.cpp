// Graphics keep their quads from frame to frame and the frame keeps its whole draw list while
// nothing changes. Whatever a frame changed, by game code, a tween or the platform, the list it
// hands out must be exactly the one drawing everything afresh gives, under a new version. A
// label's kept text layout is made again for a new font, whatever its address.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "tests/engine/text_fixtures.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

// A screen (a group) with a panel holding a caption and a sprite icon, a progress bar, and a
// label in a font of its own.
struct DrawnScreen {
    test::UiFixture ui;
    RectTransform* root = nullptr;
    CanvasGroup* group = nullptr;
    UiImage* panel = nullptr;
    Label* caption = nullptr;
    UiImage* icon = nullptr;
    UiImage* bar = nullptr;
    Label* note = nullptr;

    DrawnScreen() {
        root = &ui.AddAt("Screen", nullptr, {0, 0}, {1080, 1920});
        group = &root->object().AddComponent<CanvasGroup>();
        RectTransform& box = ui.AddAt("Panel", &root->object(), {100, 200}, {800, 600});
        panel = &box.object().AddComponent<UiImage>();
        panel->cornerRadius = 30;
        panel->shadowColor = {0, 0, 0, 0.4f};
        caption = &ui.AddAt("Caption", &box.object(), {50, 50}, {700, 150})
                       .object()
                       .AddComponent<Label>();
        caption->text = "LEVEL <color=#FFD040>12</color>";
        icon = &ui.AddAt("Icon", &box.object(), {50, 300}, {160, 160})
                    .object()
                    .AddComponent<UiImage>();
        icon->sprite = "coin";
        bar = &ui.AddAt("Bar", &root->object(), {100, 1000}, {800, 60})
                   .object()
                   .AddComponent<UiImage>();
        bar->fillMethod = FillMethod::Horizontal;
        bar->SetFillAmount(0.25f);
        note = &ui.AddAt("Note", &root->object(), {100, 1200}, {800, 100})
                    .object()
                    .AddComponent<Label>();
        note->text = "AB";
        note->font = test::MakeMonoFont();
        ui.Frame(2);
    }
};

// The list's bytes and batches.
struct ListBytes {
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiBatch> batches;
};

ListBytes TakeBytes(const UiDrawList& list) {
    ListBytes shot;
    const auto* bytes = reinterpret_cast<const uint8_t*>(list.vertices().data());
    shot.vertices.assign(bytes, bytes + list.vertices().size() * sizeof(UiVertex));
    shot.indices = list.indices();
    shot.batches = list.batches();
    return shot;
}

bool SameBytes(const ListBytes& a, const ListBytes& b) {
    if (a.batches.size() != b.batches.size()) return false;
    for (size_t i = 0; i < a.batches.size(); ++i) {
        const UiBatch &x = a.batches[i], &y = b.batches[i];
        if (x.atlas != y.atlas || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount)
            return false;
    }
    return a.vertices == b.vertices && a.indices == b.indices;
}

struct LookChange {
    const char* name;
    std::function<void(DrawnScreen&)> apply;
};

class UiKeptDraw : public testing::TestWithParam<LookChange> {};

TEST_P(UiKeptDraw, TheNextFrameShowsAChangeAsADrawFromScratchWould) {
    DrawnScreen s;
    const ListBytes before = TakeBytes(s.ui.ui().FrameDrawList());
    const uint64_t version = s.ui.ui().FrameDrawList().version();
    s.ui.Frame();
    ASSERT_TRUE(SameBytes(before, TakeBytes(s.ui.ui().FrameDrawList()))) << "a steady frame";
    // The renderer uploads the list again only when its version moves.
    EXPECT_EQ(s.ui.ui().FrameDrawList().version(), version) << "a steady frame";
    GetParam().apply(s);
    s.ui.Frame();
    EXPECT_NE(s.ui.ui().FrameDrawList().version(), version) << "the change would not be uploaded";
    const ListBytes framed = TakeBytes(s.ui.ui().FrameDrawList());
    const ListBytes fresh = TakeBytes(s.ui.ui().BuildDrawList());
    EXPECT_FALSE(SameBytes(before, fresh)) << "the change should show";
    EXPECT_TRUE(SameBytes(framed, fresh));
}

// A sprite table like the canvas's, its coin drawn as a plain blue disc.
std::shared_ptr<SpriteTable> BlueCoinSprites(const SpriteTable& like) {
    Sprite coin;
    coin.name = "coin";
    coin.layers.push_back({*like.font().Icon("circle"), {0, 0, 1, 1}});
    return std::make_shared<SpriteTable>(like.sharedFont(), std::vector<Sprite>{coin});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiKeptDraw,
    testing::Values(
        LookChange{"LabelText",
                   [](DrawnScreen& s) { s.caption->text = "LEVEL <color=#FFD040>13</color>"; }},
        LookChange{"LabelColour",
                   [](DrawnScreen& s) {
                       s.caption->color = {1, 0, 0, 1};
                   }},
        LookChange{"LabelSize", [](DrawnScreen& s) { s.caption->fontSize = 70; }},
        LookChange{"LabelOutline", [](DrawnScreen& s) { s.caption->outlineWidth = 5; }},
        LookChange{"LabelShadow",
                   [](DrawnScreen& s) {
                       s.caption->shadowColor = {0, 0, 0, 0.5f};
                   }},
        LookChange{"LabelBold", [](DrawnScreen& s) { s.caption->bold = true; }},
        LookChange{"LabelFont", [](DrawnScreen& s) { s.caption->font = test::MakeMonoFont(); }},
        LookChange{"LabelFontReplaced",
                   [](DrawnScreen& s) { s.note->font = test::MakeMonoFont(); }},
        LookChange{"ImageColour",
                   [](DrawnScreen& s) {
                       s.panel->color = {0, 1, 0, 1};
                   }},
        LookChange{"ImageAlphaTween", [](DrawnScreen& s) { tween::AlphaTo(*s.panel, 0.0f, 1.0f); }},
        LookChange{"ImageCorner", [](DrawnScreen& s) { s.panel->cornerRadius = 10; }},
        LookChange{"ImageGradient",
                   [](DrawnScreen& s) {
                       s.panel->gradient = true;
                       s.panel->colorBottom = {0, 0, 1, 1};
                   }},
        LookChange{"ImageShadowOffset",
                   [](DrawnScreen& s) {
                       s.panel->shadowOffset = {4, 12};
                   }},
        LookChange{"ImageFillAmount", [](DrawnScreen& s) { s.bar->SetFillAmount(0.5f); }},
        LookChange{"ImageFillOrigin",
                   [](DrawnScreen& s) { s.bar->fillOrigin = FillOrigin::Right; }},
        LookChange{"ImageSprite", [](DrawnScreen& s) { s.icon->sprite = "gear"; }},
        LookChange{"ImageSliced", [](DrawnScreen& s) { s.icon->sliced = true; }},
        LookChange{"CanvasSprites",
                   [](DrawnScreen& s) {
                       s.ui.canvas().sprites = BlueCoinSprites(*s.ui.canvas().sprites);
                   }},
        LookChange{"Rect",
                   [](DrawnScreen& s) {
                       s.icon->object().GetComponent<RectTransform>()->sizeDelta = {200, 120};
                   }},
        LookChange{"Scale",
                   [](DrawnScreen& s) {
                       s.root->transform().SetLocalScale({0.9f, 0.9f, 1});
                   }},
        LookChange{"GroupAlpha", [](DrawnScreen& s) { s.group->alpha = 0.5f; }},
        LookChange{"GroupAlphaTween", [](DrawnScreen& s) { tween::AlphaTo(*s.group, 0.0f, 1.0f); }},
        LookChange{"ScreenHidden", [](DrawnScreen& s) { s.root->object().SetActive(false); }},
        LookChange{"GraphicOff", [](DrawnScreen& s) { s.caption->SetEnabled(false); }},
        LookChange{"Order", [](DrawnScreen& s) { s.icon->object().SetSiblingIndex(0); }},
        LookChange{"ScreenSize", [](DrawnScreen& s) { s.ui.platform().Resize(720, 1280); }}),
    [](const testing::TestParamInfo<LookChange>& info) { return info.param.name; });

TEST(UiKeptDrawShown, AScreenShownAgainDrawsWhatChangedWhileItWasHidden) {
    DrawnScreen s;
    s.root->object().SetActive(false);
    s.ui.Frame();
    EXPECT_EQ(s.ui.ui().FrameDrawList().quadCount(), 0u);
    s.caption->text = "WON";
    s.panel->color = {0, 1, 0, 1};
    s.ui.Frame();
    s.root->object().SetActive(true);
    s.ui.Frame();
    const ListBytes framed = TakeBytes(s.ui.ui().FrameDrawList());
    EXPECT_TRUE(SameBytes(framed, TakeBytes(s.ui.ui().BuildDrawList())));
}

// Every change gives a list a version no list has had, so a renderer holding the upload of one
// version never takes another list, or this one changed, for it; a rebuild with the same quads
// counts as a change.
TEST(UiDrawListVersion, EveryChangeTakesAVersionNoListHadBefore) {
    const auto font = test::MakeMonoFont();
    GlyphDraw glyph;
    glyph.quad.max = {10, 10};
    ShapeQuad shape;
    shape.max = {10, 10};
    UiDrawList other;
    other.AddShape(shape);
    UiDrawList list;
    std::set<uint64_t> seen{other.version(), list.version()};
    ASSERT_EQ(seen.size(), 2u) << "two new lists";
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"Clear",
         [&] {
             list.Clear({100, 100});
         }},
        {"AddShape", [&] { list.AddShape(shape); }},
        {"AddGlyph", [&] { list.AddGlyph(*font, glyph); }},
        {"Append", [&] { list.Append(other); }},
        {"ClearAgain",
         [&] {
             list.Clear({100, 100});
         }},
        {"SameShapeAgain", [&] { list.AddShape(shape); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        EXPECT_TRUE(seen.insert(list.version()).second) << name;
    }
    const UiDrawList copy = list;
    EXPECT_EQ(copy.version(), list.version()) << "a copy holds the same quads";
    UiDrawList moved = std::move(list);
    EXPECT_EQ(moved.version(), copy.version()) << "the quads moved with their version";
    EXPECT_TRUE(seen.insert(list.version()).second) << "the emptied list";
}

// A label given a new font at the address of the freed one it was laid out with lays out again.
TEST(UiLabelLayout, ANewFontAtAFreedFontsAddressLaysOutAgain) {
    auto makeLabel = [] {
        auto label = std::make_unique<Label>();
        label->text = "AB";
        label->fontSize = 10;
        return label;
    };
    nlohmann::json wide = test::MonoFontMetrics();
    for (auto& glyph : wide["glyphs"])
        glyph["advance"] = glyph["advance"].get<double>() * 2;
    FontAtlas::Parts wideParts{wide, 64, 64, std::vector<uint8_t>(64 * 64, 255)};
    const glm::vec2 box{400, 100};

    auto label = makeLabel();
    auto narrow = test::MakeMonoFont();
    const FontAtlas* address = narrow.get();
    label->LayoutFor(*narrow, nullptr, box);
    narrow.reset();
    std::string error;
    const auto font = FontAtlas::FromParts(std::move(wideParts), &error);
    ASSERT_TRUE(font) << error;
    // The allocator usually hands the freed block straight back; when not, there is no case.
    if (font.get() != address) GTEST_SKIP() << "the new font took another address";

    const TextLayout& kept = label->LayoutFor(*font, nullptr, box);
    const auto another = makeLabel();
    const TextLayout& fresh = another->LayoutFor(*font, nullptr, box);
    ASSERT_EQ(kept.quads.size(), fresh.quads.size());
    for (size_t i = 0; i < kept.quads.size(); ++i)
        EXPECT_EQ(kept.quads[i].min, fresh.quads[i].min) << "quad " << i;
}

// A label given a new sprite table at the address of the freed one it was laid out with lays out
// again: the kept layout has the freed table's sprite sizes.
TEST(UiLabelLayout, ANewSpriteTableAtAFreedTablesAddressLaysOutAgain) {
    auto makeLabel = [] {
        auto label = std::make_unique<Label>();
        label->text = "<sprite=0>A";
        label->fontSize = 10;
        return label;
    };
    const auto font = test::MakeMonoFont();
    const glm::vec2 box{400, 100};
    auto label = makeLabel();
    auto dotFirst = test::MakeMonoSprites(font);
    const SpriteTable* address = dotFirst.get();
    label->LayoutFor(*font, dotFirst.get(), box);
    std::vector<Sprite> swapped = {*dotFirst->At(1), *dotFirst->At(0)};
    dotFirst.reset();
    const auto wideFirst = std::make_shared<SpriteTable>(font, std::move(swapped));
    // The allocator usually hands the freed block straight back; when not, there is no case.
    if (wideFirst.get() != address) GTEST_SKIP() << "the new table took another address";

    const TextLayout& kept = label->LayoutFor(*font, wideFirst.get(), box);
    const auto another = makeLabel();
    const TextLayout& fresh = another->LayoutFor(*font, wideFirst.get(), box);
    ASSERT_EQ(kept.quads.size(), fresh.quads.size());
    for (size_t i = 0; i < kept.quads.size(); ++i) {
        EXPECT_EQ(kept.quads[i].min, fresh.quads[i].min) << "quad " << i;
        EXPECT_EQ(kept.quads[i].max, fresh.quads[i].max) << "quad " << i;
    }
}

}  // namespace
}  // namespace engine
