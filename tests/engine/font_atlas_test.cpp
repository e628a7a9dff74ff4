// The game's baked font: it loads through the resource paths, covers every text the screens
// show and every icon they name, keeps its distances where the format says; the baker gives the
// same bytes every time; a damaged font file is refused with one warning.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/resources/resources.h"
#include "engine/text/font_atlas.h"
#include "engine/text/text_loaders.h"
#include "engine/text/utf8.h"
#include "tests/engine/text_fixtures.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

// POSIX leaves this for the program to declare itself. RunBaker hands it on, so the baker runs
// with the same environment as the test.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// The build passes this folder in as a macro. The bake test reads Fonts/Rounded.font and
// Fonts/Rounded.png from it as the build's own results.
const fs::path kGenerated = ROLLKICK_GENERATED_ASSETS_DIR;

// A file that cannot be opened gives an empty vector and no error, so a caller comparing two files
// must also check that the first is not empty.
std::vector<uint8_t> FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The font is loaded once for the whole suite and shared by its tests, which only read it. A
// failed load leaves the pointer null, so each test asserts it before use.
class GameFont : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Resources resources(kGenerated);
        // This has to come before the load: a cache that was not given the text loaders returns no
        // font.
        RegisterTextLoaders(resources);
        font_ = resources.Load<FontAtlas>(test::kGameFont);
    }
    // Lets the font go when the suite ends instead of leaving it to the destruction of static
    // objects at exit.
    static void TearDownTestSuite() { font_.reset(); }
    static std::shared_ptr<FontAtlas> font_;
};

std::shared_ptr<FontAtlas> GameFont::font_;

TEST_F(GameFont, LoadsThroughTheEnginesResourcePaths) {
    // An engine looks in the generated assets after its own assets folder.
    EngineConfig config;
    // This folder is the first place the engine looks, so the game font loading below shows that
    // the generated folder is searched as well.
    config.assetsFolder = ROLLKICK_TEST_DATA_DIR;
    Engine engine(std::move(config));
    EXPECT_TRUE(engine.resources().Load<FontAtlas>(test::kGameFont));
    ASSERT_TRUE(font_);
    EXPECT_EQ(font_->atlasWidth(), 512);
    EXPECT_EQ(font_->atlasHeight(), 512);
}

// The texts the screens show, as written in their templates and code.
const char* const kScreenTexts[] = {
    "LOADING...100%",
    "ALL SKIN UNLOCKED",
    "Level MAX",
    "MAX",
    "Lvl 50",
    "Level 6",
    "LEVEL COMPLETE",
    "3",
    "2",
    "1",
    "0%",
    "20%",
    "80%",
    "100%",
    "x1.5",
    "x2",
    "x2.5",
    "x3",
    "x3.5",
    "x4",
    "x4.5",
    "x5",
    "x5.5",
    "1000",
    "2147483647",
    "-1.5K",
    "999.99K",
    "1.23M",
    "2.14B",
    "1T",
    "aa",
    "az",
    "zz",
    "PLAY",
    "SHOP",
    "SETTINGS",
    "SOUND",
    "VIBRATION",
    "MUSIC",
    "CONTINUE",
    "RETRY",
    "NO THANKS",
    "CLAIM",
    "SPEED",
    "SIZE",
    "WEIGHT",
    "Do you want to leave the game?",
    "YES",
    "NO",
    "PAUSED",
    "TRY AGAIN",
    "NEW SKIN!",
    "Drag to steer!",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    "\xC3\x97 \xE2\x80\xA2 \xE2\x80\xA6 \xC2\xA9",
};

TEST_F(GameFont, CoversEveryScreenText) {
    ASSERT_TRUE(font_);
    for (const char* text : kScreenTexts) {
        const std::string_view view(text);
        // The loop has no step of its own: NextCodePoint moves the position past the bytes it
        // read. One code point can take several bytes, as the last text does with its
        // multiplication sign, C3 97.
        for (size_t at = 0; at < view.size();) {
            const uint32_t code = NextCodePoint(view, &at);
            EXPECT_TRUE(font_->Find(code)) << "U+" << std::hex << code << " in \"" << text << "\"";
        }
    }
}

TEST_F(GameFont, HasEveryIconTheScreensName) {
    ASSERT_TRUE(font_);
    for (const char* name :
         {"circle",      "dollar",   "gear",       "lock",  "play",        "pause",
          "home",        "sound-on", "sound-off",  "music", "vibration",   "arrow-left",
          "arrow-right", "arrow-up", "arrow-down", "star",  "check",       "cart",
          "close",       "retry",    "trophy",     "gift",  "hand-pointer"}) {
        const auto code = font_->Icon(name);
        // Stops the test here, since the lines below read the value, which a missing icon does not
        // have.
        ASSERT_TRUE(code) << name;
        EXPECT_GE(*code, 0xE000u) << name << " should sit in the private-use area";
        // The glyph is used without a null check because a font file whose icon has no glyph is
        // refused at load, as the IconWithoutGlyph case shows.
        EXPECT_TRUE(font_->Find(*code)->drawable()) << name;
    }
    EXPECT_FALSE(font_->Icon("no-such-icon"));
}

TEST_F(GameFont, MetricsHangTogether) {
    ASSERT_TRUE(font_);
    EXPECT_GT(font_->ascender(), 0);
    EXPECT_LT(font_->descender(), 0);
    // The descender is negative, so subtracting it adds the depth below the baseline: 30 above and
    // -8 below would need a line of at least 38.
    EXPECT_GE(font_->lineHeight(), font_->ascender() - font_->descender());
    const Glyph* space = font_->Find(' ');
    ASSERT_TRUE(space);
    // A space has nothing to draw but must still move the pen, so it needs an advance and no
    // picture.
    EXPECT_FALSE(space->drawable());
    EXPECT_GT(space->advance, 0);
    for (const Glyph& glyph : font_->glyphs()) {
        // Glyphs with nothing to draw, like the space, are left out, as their atlas corners carry
        // no picture to check.
        if (!glyph.drawable()) continue;
        EXPECT_GE(glyph.uvMin.x, 0);
        EXPECT_LE(glyph.uvMax.x, 1);
        EXPECT_GE(glyph.uvMin.y, 0);
        EXPECT_LE(glyph.uvMax.y, 1);
        EXPECT_GT(glyph.advance, 0) << glyph.code;
    }
}

TEST_F(GameFont, DistancesAreInsideHighAndOutsideLow) {
    ASSERT_TRUE(font_);
    // The middle of a bar glyph lies inside its outline; the quad's corner lies a whole spread
    // out from any outline.
    const Glyph& bar = *font_->Find('|');
    const glm::vec2 middle = (bar.uvMin + bar.uvMax) * 0.5f;
    // The byte 128 out of 255, about 0.502, marks the outline itself. Higher samples lie inside
    // the shape and lower ones outside.
    const float onEdge = 128.0f / 255.0f;
    EXPECT_GT(font_->Sample(middle), onEdge);
    EXPECT_LT(font_->Sample(bar.uvMin), 0.05f);
    // Across the bar from its middle the distance falls through the edge value.
    const float texel = 1.0f / font_->atlasWidth();
    // The quad is wider than the bar by one spread on each side, so both are taken off before
    // halving: a width of 20 with a spread of 8 leaves a bar of 4 and a half width of 2. The
    // result is in atlas pixels, and the texel factor below turns it into texture coordinates.
    const float halfWidth = (bar.width - 2 * font_->spread()) * 0.5f;
    // The tolerance is about 30 steps of 255, as the bar's edge need not fall on the middle of a
    // texel.
    EXPECT_NEAR(font_->Sample(middle + glm::vec2(halfWidth * texel, 0)), onEdge, 0.12f);
}

TEST_F(GameFont, KernsSomePairs) {
    ASSERT_TRUE(font_);
    // A negative value pulls the second glyph closer to the first; a pair that needs no change
    // gives 0.
    EXPECT_LT(font_->Kerning('"', 'A'), 0);
    EXPECT_EQ(font_->Kerning('1', '1'), 0);
}

// Runs the baker; its exit status.
int RunBaker(const fs::path& out) {
    const std::string baker = ROLLKICK_FONT_BAKER, text = ROLLKICK_TEXT_FONT,
                      icons = ROLLKICK_ICON_FONT, prefix = out.string();
    // The pointers gathered below point into these strings, so the list must stay unchanged and
    // alive until the baker has been started.
    std::vector<std::string> args = {baker, "--text", text, "--icons", icons, "--out", prefix};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // The argument list has no count; the null pointer is what tells the new process where it
    // ends.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns an error number instead of setting errno, and does not search PATH, so the baker
    // must be given as a path. A failure to start becomes -1, which no real exit status (0 to 255)
    // can be mistaken for.
    if (posix_spawn(&pid, baker.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // The status means something only once waitpid has returned this child, and it holds an exit
    // code only if the child exited by itself. A baker ended by a signal therefore also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(FontBaker, GivesTheSameBytesEveryTime) {
    test_support::TempFolder folder;
    // Two folders but one base name: the metrics name the atlas image after the output, so bakes
    // under different names would differ in their bytes.
    fs::create_directories(folder.path() / "A");
    fs::create_directories(folder.path() / "B");
    ASSERT_EQ(RunBaker(folder.path() / "A/Rounded"), 0);
    ASSERT_EQ(RunBaker(folder.path() / "B/Rounded"), 0);
    for (const char* extension : {".font", ".png"}) {
        const std::string name = std::string("Rounded") + extension;
        const auto first = FileBytes(folder.path() / "A" / name);
        // Without this, two files that are both missing would read as empty and compare equal.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, FileBytes(folder.path() / "B" / name)) << extension;
        EXPECT_EQ(first, FileBytes(kGenerated / "Fonts" / name))
            << "the build's " << extension << " differs from a fresh bake";
    }
}

TEST(FontBaker, NamesTheAtlasAfterItsOutput) {
    test_support::TempFolder folder;
    ASSERT_EQ(RunBaker(folder.path() / "Other"), 0);
    std::ifstream metrics(folder.path() / "Other.font");
    // The atlas is named by its bare file name, without the folder given to the baker, which is
    // the only form the loader accepts.
    EXPECT_EQ(nlohmann::json::parse(metrics).at("atlas"), "Other.png");
    EXPECT_TRUE(fs::is_regular_file(folder.path() / "Other.png"));
}

// One way to spoil a valid font. The function edits the metrics in place, and setting them to null
// asks for a file that is not JSON at all.
struct BadFontCase {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
    const char* problem;  // part of the warning
};

class DamagedFontFile : public testing::TestWithParam<BadFontCase> {};

TEST_P(DamagedFontFile, IsRefusedWithOneWarning) {
    // A valid font to start from: the made-up metrics over the real atlas image.
    test_support::TempFolder folder;
    folder.Write("Fonts/Atlas.png", FileBytes(kGenerated / "Fonts/Rounded.png"));
    // This image really exists, so the AtlasInAFolder case is refused for the form of its name and
    // not because the file is missing.
    folder.Write("Fonts/Other/Atlas.png", FileBytes(kGenerated / "Fonts/Rounded.png"));
    folder.Write("Fonts/Junk.png", std::string("not an image"));
    nlohmann::json metrics = test::MonoFontMetrics();
    metrics["atlas"] = "Atlas.png";
    // The copied image is 512 on each side, so the metrics agree with it until a case changes
    // them. The damage comes after this and can override any of these values.
    metrics["atlasWidth"] = metrics["atlasHeight"] = 512;
    GetParam().damage(metrics);
    folder.Write("Fonts/Bad.font", metrics.is_null() ? std::string("{not json") : metrics.dump());

    // Read at once, and in steps over frames with no time to spare in any of them.
    for (const bool inSteps : {false, true}) {
        SCOPED_TRACE(inSteps ? "in steps" : "at once");
        // The log and the cache are new in each pass, so a warning or a result from the first way
        // of reading cannot count for the second.
        test_support::LogCapture log;
        Resources resources(folder.path());
        RegisterTextLoaders(resources);
        std::shared_ptr<Resource> loaded;
        if (inSteps) {
            auto request = resources.LoadAsync("Fonts/Bad");
            // The limit of ten frames makes a request that never finishes fail at the assert below
            // instead of hanging the test.
            for (int frame = 0; frame < 10 && !request->done(); ++frame)
                resources.Poll(0.0);
            ASSERT_TRUE(request->done());
            loaded = request->asset();
        } else {
            loaded = resources.Load<FontAtlas>("Fonts/Bad");
        }
        EXPECT_FALSE(loaded);
        // Exactly one warning is allowed, and the assert also keeps the next line from reading a
        // message that is not there.
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find(GetParam().problem), std::string::npos) << log.messages[0];
    }
}

// Each case changes one thing and names a piece of the warning it must cause. In GlyphLeavesAtlas,
// a left edge at 505 leaves only 7 texels before the edge at 512. In AdvanceNotFinite, 1e300 fits
// a double but not a float, whose largest value is about 3.4e38.
const BadFontCase kBadFontCases[] = {
    {"AtlasNotText", [](nlohmann::json& m) { m["atlas"] = 5; }, "plain name"},
    {"NotJson", [](nlohmann::json& m) { m = nullptr; }, "not a JSON object"},
    {"AtlasClimbsOut", [](nlohmann::json& m) { m["atlas"] = "../Fonts/Atlas.png"; }, "plain name"},
    {"AtlasInAFolder", [](nlohmann::json& m) { m["atlas"] = "Other/Atlas.png"; }, "plain name"},
    {"AtlasAbsolute",
     [](nlohmann::json& m) { m["atlas"] = ROLLKICK_GENERATED_ASSETS_DIR "/Fonts/Rounded.png"; },
     "plain name"},
    {"AtlasMissing", [](nlohmann::json& m) { m["atlas"] = "Gone.png"; }, "cannot read"},
    {"AtlasNotAnImage", [](nlohmann::json& m) { m["atlas"] = "Junk.png"; }, "not a readable PNG"},
    {"OtherVersion", [](nlohmann::json& m) { m["version"] = 2; }, "format version 2"},
    {"SizeMismatch", [](nlohmann::json& m) { m["atlasWidth"] = 256; }, "the metrics say 256x512"},
    {"OtherEdgeValue", [](nlohmann::json& m) { m["onEdge"] = 127; }, "onEdge"},
    {"NoSpread", [](nlohmann::json& m) { m["spread"] = 0; }, "\"spread\" is out of range"},
    {"NoGlyphs", [](nlohmann::json& m) { m.erase("glyphs"); }, "\"glyphs\" is missing"},
    {"GlyphLeavesAtlas", [](nlohmann::json& m) { m["glyphs"][3]["atlasX"] = 505; },
     "leaves the atlas"},
    {"GlyphWithoutCode", [](nlohmann::json& m) { m["glyphs"][3].erase("code"); }, "glyph 3"},
    {"GlyphTwice", [](nlohmann::json& m) { m["glyphs"].push_back(m["glyphs"][3]); },
     "appears twice"},
    {"IconWithoutGlyph", [](nlohmann::json& m) { m["icons"]["ghost"] = 0xE123; }, "'ghost'"},
    {"KerningNotAPair",
     [](nlohmann::json& m) {
         // A list with one entry that holds the codes of A and V but no amount. The warning calls
         // it kerning 0, as entries are counted from zero.
         m["kerning"] = {{65, 86}};
     },
     "kerning 0"},
    {"AdvanceNotFinite", [](nlohmann::json& m) { m["glyphs"][3]["advance"] = 1e300; },
     "\"advance\" is out of range"},
};

// The case names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFontFile, testing::ValuesIn(kBadFontCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFont, ReadInStepsOverFramesIsTheSameFont) {
    // No time to spare in a frame: one step each, the metrics, then the image, then the font.
    Resources resources(kGenerated);
    RegisterTextLoaders(resources);
    auto request = resources.LoadAsync(test::kGameFont);
    int frames = 0;
    // The limit keeps a stuck request from looping for ever, and the count is the number of polls
    // it took to finish.
    while (!request->done() && frames < 10) {
        resources.Poll(0.0);
        ++frames;
    }
    EXPECT_EQ(frames, 2);
    auto font = request->As<FontAtlas>();
    ASSERT_TRUE(font && font_);
    EXPECT_EQ(font->glyphs().size(), font_->glyphs().size());
    EXPECT_EQ(font->Kerning('A', 'V'), font_->Kerning('A', 'V'));
    EXPECT_TRUE(std::ranges::equal(font->atlasTexels(), font_->atlasTexels()));
    // This compares the pointers, not the contents: the plain load must hand back the very object
    // the request made.
    EXPECT_EQ(resources.Load<FontAtlas>(test::kGameFont), font) << "kept like any other load";
}

// The counterpart to the damaged cases: the same made-up metrics and image load without a warning
// when nothing is spoiled, so the refusals there come from the damage alone.
TEST(FontFile, UndamagedLoads) {
    test_support::TempFolder folder;
    folder.Write("Fonts/Atlas.png", FileBytes(kGenerated / "Fonts/Rounded.png"));
    nlohmann::json metrics = test::MonoFontMetrics();
    metrics["atlas"] = "Atlas.png";
    metrics["atlasWidth"] = metrics["atlasHeight"] = 512;
    folder.Write("Fonts/Good.font", metrics.dump());
    test_support::LogCapture log;
    Resources resources(folder.path());
    RegisterTextLoaders(resources);
    auto font = resources.Load<FontAtlas>("Fonts/Good");
    ASSERT_TRUE(font);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(font->Icon("dot"), 0xE000u);
    EXPECT_EQ(font->Kerning('A', 'V'), -2);
}

TEST(FontFile, OnlyACacheTaughtFontsReadsThem) {
    // The cache itself knows no fonts: the engine teaches its own, a cache made alone must be.
    test_support::TempFolder folder;
    folder.Write("Fonts/Atlas.png", FileBytes(kGenerated / "Fonts/Rounded.png"));
    nlohmann::json metrics = test::MonoFontMetrics();
    metrics["atlas"] = "Atlas.png";
    metrics["atlasWidth"] = metrics["atlasHeight"] = 512;
    folder.Write("Fonts/Good.font", metrics.dump());
    // No loaders are registered here, so the same valid file that loads from the next cache gives
    // null from this one.
    Resources alone(folder.path());
    EXPECT_FALSE(alone.Load<FontAtlas>("Fonts/Good"));
    Resources taught(folder.path());
    RegisterTextLoaders(taught);
    EXPECT_TRUE(taught.Load<FontAtlas>("Fonts/Good"));
    // The test registers nothing for this engine's cache; the load below works because the engine
    // does so itself.
    EngineConfig config;
    config.assetsFolder = folder.path();
    Engine engine(std::move(config));
    EXPECT_TRUE(engine.resources().Load<FontAtlas>("Fonts/Good"));
}

}  // namespace
}  // namespace engine
