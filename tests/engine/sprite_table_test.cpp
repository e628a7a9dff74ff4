// Sprite tables: layers of font glyphs by icon name or character, fitted into a box; a table
// with a mistake is refused with one warning that names it.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/resources.h"
#include "engine/text/sprite_table.h"
#include "engine/text/text_loaders.h"
#include "tests/engine/text_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// The two sprites differ on purpose. The first coin layer gives three colour components and the
// second gives four, which shows what alpha becomes when it is left out. Sprite "A" uses a
// character instead of an icon and adds a border.
const char* const kCoin = R"({"font": "Fonts/Rounded", "sprites": [
    {"name": "coin", "layers": [{"icon": "circle", "color": [1, 0.8, 0.2]},
                                {"icon": "dollar", "color": [0.8, 0.5, 0.1, 0.5], "scale": 0.6,
                                 "offset": [0.1, 0]}]},
    {"name": "A", "layers": [{"char": "A"}], "border": [1, 2, 3, 4]}]})";

// Runs the real loaders over a file written for the test. The temporary folder holds only the
// sprite file, so the font it names has to come from the generated assets added as a second root.
class SpriteFile : public testing::Test {
protected:
    // The file is written and the loaders are registered before the load, which names the asset
    // without its extension. A refused table comes back as null.
    std::shared_ptr<SpriteTable> Load(const std::string& text) {
        folder.Write("UI/Sprites.sprites", text);
        resources.AddRoot(ROLLKICK_GENERATED_ASSETS_DIR);
        RegisterTextLoaders(resources);
        return resources.Load<SpriteTable>("UI/Sprites");
    }
    // Must stay above resources: members are built in this order, and resources takes its path
    // from the folder.
    test_support::TempFolder folder;
    Resources resources{folder.path()};
};

TEST_F(SpriteFile, ReadsLayersByIconOrCharacter) {
    test_support::LogCapture log;
    auto table = Load(kCoin);
    ASSERT_TRUE(table);
    EXPECT_TRUE(log.messages.empty());
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ(table->Find("coin"), 0);
    EXPECT_EQ(table->Find("A"), 1);
    EXPECT_EQ(table->Find("gem"), -1);
    // With two sprites the valid indices are 0 and 1, so 2 is the first one past the end. Both
    // ends give null rather than a bad read.
    EXPECT_EQ(table->At(2), nullptr);
    EXPECT_EQ(table->At(-1), nullptr);
    const Sprite& coin = *table->At(0);
    ASSERT_EQ(coin.layers.size(), 2u);
    EXPECT_EQ(coin.layers[0].code, *table->font().Icon("circle"));
    // The file gives only three numbers here, so the alpha of 1 is filled in by the loader.
    EXPECT_EQ(coin.layers[0].color, glm::vec4(1, 0.8f, 0.2f, 1));
    EXPECT_EQ(coin.layers[1].scale, 0.6f);
    EXPECT_EQ(coin.layers[1].offset, glm::vec2(0.1f, 0));
    EXPECT_EQ(table->At(1)->layers[0].code, uint32_t('A'));
    EXPECT_EQ(table->At(1)->border, glm::vec4(1, 2, 3, 4));
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
// The problem is a piece of the expected warning, not its whole text.
struct BadSpriteCase {
    const char* name;
    const char* text;
    const char* problem;
};

class BadSpriteFile : public SpriteFile, public testing::WithParamInterface<BadSpriteCase> {};

TEST_P(BadSpriteFile, IsRefusedWithOneWarning) {
    test_support::LogCapture log;
    EXPECT_FALSE(Load(GetParam().text));
    // Exactly one message means a mistake does not set off further warnings. It is an ASSERT
    // because the next line reads the first message.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find(GetParam().problem), std::string::npos) << log.messages[0];
}

const BadSpriteCase kBadSprites[] = {
    {"NotJson", "{", "not valid JSON"},
    {"NoFont", R"({"sprites": []})", "needs a \"font\""},
    {"FontMissing", R"({"font": "Fonts/Nope", "sprites": []})", "no font at"},
    {"NoList", R"({"font": "Fonts/Rounded"})", "needs a \"sprites\" list"},
    {"UnknownKey", R"({"font": "Fonts/Rounded", "sprites": [], "extra": 1})",
     "unknown key 'extra'"},
    {"NoName", R"({"font": "Fonts/Rounded", "sprites": [{"layers": [{"char": "A"}]}]})",
     "needs a \"name\""},
    {"NoLayers", R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": []}]})",
     "non-empty \"layers\""},
    {"UnknownIcon",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"icon": "gem"}]}]})",
     "no icon \"gem\""},
    {"TwoCharacters",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"char": "AB"}]}]})",
     "one character"},
    {"CharacterNotInFont",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"char": "\u4e00"}]}]})",
     "no glyph"},
    {"IconAndChar",
     R"({"font": "Fonts/Rounded",
         "sprites": [{"name": "a", "layers": [{"icon": "gear", "char": "A"}]}]})",
     "not both"},
    {"NeitherIconNorChar",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"color": [1, 1, 1]}]}]})",
     "needs an \"icon\" or a \"char\""},
    {"BadColour",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"char": "A", "color": [1]}]}]})",
     "\"color\""},
    {"ZeroScale",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"char": "A", "scale": 0}]}]})",
     "\"scale\""},
    {"NegativeBorder",
     R"({"font": "Fonts/Rounded",
         "sprites": [{"name": "a", "layers": [{"char": "A"}], "border": [0, 0, -1, 0]}]})",
     "\"border\""},
    {"NameTwice",
     R"({"font": "Fonts/Rounded", "sprites": [{"name": "a", "layers": [{"char": "A"}]},
                                              {"name": "a", "layers": [{"char": "B"}]}]})",
     "used twice"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadSpriteFile, testing::ValuesIn(kBadSprites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpriteQuads, FitTheBoxKeepingTheAspect) {
    auto font = test::MakeMonoFont();
    auto table = test::MakeMonoSprites(font);
    // "wide" is 10 x 14 (the W quad less its 1-texel margin): in a 100 x 28 box it is scaled
    // by 2 and centred.
    std::vector<GlyphQuad> quads;
    // The scale is the smaller of 100 / 10 and 28 / 14, so the height decides and the width has
    // room to spare.
    table->AppendQuads(*table->At(1), {0, 0}, {100, 28}, {1, 1, 1, 0.5f}, &quads);
    ASSERT_EQ(quads.size(), 1u);
    // The quad with its margin is 12 x 16 texels, or 24 x 32 at scale 2, centred on (50, 14). It
    // therefore runs from (38, -2) to (62, 30): the margin may stick out of the box, the outline
    // may not.
    EXPECT_EQ(quads[0].min, glm::vec2(50 - 12, 14 - 16));
    EXPECT_EQ(quads[0].max, glm::vec2(50 + 12, 14 + 16));
    EXPECT_EQ(quads[0].texelScale, 2);
    EXPECT_EQ(quads[0].color, glm::vec4(1, 1, 1, 0.5f));
}

TEST(SpriteQuads, LayersScaleAndShiftAboutTheCentre) {
    auto font = test::MakeMonoFont();
    std::vector<Sprite> sprites(1);
    sprites[0].name = "badge";
    sprites[0].layers = {{0xE000, {1, 1, 1, 1}, 1.0f, {0, 0}},
                         {'A', {0, 0, 0, 1}, 0.5f, {0.25f, 0}}};
    SpriteTable table(font, sprites);
    std::vector<GlyphQuad> quads;
    // At returns a pointer, so [0] gives the sprite itself and not its first layer.
    table.AppendQuads(table.At(0)[0], {0, 0}, {20, 20}, {1, 1, 1, 1}, &quads);
    ASSERT_EQ(quads.size(), 2u);
    // The dot's 10 x 10 outline fills the 20 x 20 box: scale 2. The letter is at half that
    // scale, a quarter of the box (5) right of the centre.
    EXPECT_EQ(quads[0].min, glm::vec2(-2, -2));
    // The dot's scale of 2 times the layer's own 0.5.
    EXPECT_EQ(quads[1].texelScale, 1);
    // The midpoint is compared instead of the corners, so the check does not depend on the size of
    // the letter: 10 + 0.25 * 20 = 15 across, 10 down.
    EXPECT_EQ((quads[1].min + quads[1].max) * 0.5f, glm::vec2(15, 10));
    EXPECT_EQ(quads[1].color, glm::vec4(0, 0, 0, 1));
}

}  // namespace
}  // namespace engine
