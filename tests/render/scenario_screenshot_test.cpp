// The scenario runner's pictures: `screenshot FILE` writes a PNG of the runner's size showing
// the game's sky, `dump` ends with the render object, and screenshots that cannot be made are
// wrong lines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "game/sim/scenario_runner.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;

// Runs scenario scripts in-process and inspects what they leave behind. Sim feeds a script to
// game::RunScenario and returns the exit status, the output parsed as one JSON value per line, and
// the error text. The fixture supplies the options: a 90 x 160 picture, a factory for GL backends
// and a scratch folder removed after each test. Tests change a copy of these options to take GL
// away or to put in a backend that gives no picture.
struct SimRun {
    int status = -1;
    std::vector<nlohmann::json> lines;
    std::string err;
};

SimRun Sim(const std::string& script, const game::ScenarioOptions& options) {
    std::istringstream in(script);
    std::ostringstream out, err;
    SimRun run;
    run.status = game::RunScenario(options, in, out, err);
    run.err = err.str();
    // Any output line that is not JSON makes parse throw, which fails the test.
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(nlohmann::json::parse(line));
    return run;
}

class ScenarioScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder. A
        // leftover from an earlier process with the same id is cleared first.
        folder_ = fs::temp_directory_path() / ("rollkick_shots_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        options_.assetsFolder = ROLLKICK_ASSETS_DIR;
        options_.width = 90;
        options_.height = 160;
        // A factory rather than a backend, so each call makes a new one; null is returned when GL
        // cannot be started.
        options_.pictureBackend = [] {
            std::string why;
            return MakeGl(&why);
        };
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Makes a whole backend and drops it at once, just to learn whether that works.
    bool HasGl() {
        std::string why;
        return MakeGl(&why) != nullptr;
    }

    fs::path folder_;
    game::ScenarioOptions options_;
    LogCapture quiet;
};

TEST_F(ScenarioScreenshotTest, WritesThePictureAtTheRunnersSize) {
    if (!HasGl()) GTEST_SKIP() << "no headless GL here";
    const fs::path file = folder_ / "start.png";
    const SimRun run = Sim("wait 3\nscreenshot " + file.string() + "\ndump\n", options_);
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four bytes per pixel whatever the file holds; channels receives the
    // file's own number.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << file;
    EXPECT_EQ(width, 90);
    EXPECT_EQ(height, 160);
    // Level 1's sky entry ("Morning") at the top of the picture, above the main menu's top bar.
    const glm::vec3 morningTop{0.36f, 0.62f, 0.96f};
    // Column 45 of the top row, the middle of 90, at byte 180.
    const size_t at = 45 * 4;
    // The colour comes to about (92, 158, 245) in bytes. NearColour ignores alpha, so the 255 only
    // fills the array.
    EXPECT_TRUE(NearColour({pixels[at], pixels[at + 1], pixels[at + 2], 255}, morningTop, 8));
    stbi_image_free(pixels);

    // Only dump writes an output line here; the check also guards the access to lines[0].
    ASSERT_EQ(run.lines.size(), 1u);
    const nlohmann::json& render = run.lines[0]["render"];
    EXPECT_EQ(render["width"], 90);
    EXPECT_EQ(render["height"], 160);
    EXPECT_EQ(render["renderScale"], 1.0);
    EXPECT_GE(render["drawCalls"].get<int>(), 1);
    EXPECT_GE(render["triangles"].get<int>(), 1);
}

TEST_F(ScenarioScreenshotTest, TheRenderDumpComesBeforeTheUisWithItsFieldsInOrder) {
    game::ScenarioOptions options = options_;
    // The counts do not need a picture, so this test runs without GL.
    options.pictureBackend = nullptr;
    std::istringstream in("frames 1\ndump\n");
    std::ostringstream out, err;
    ASSERT_EQ(game::RunScenario(options, in, out, err), 0) << err.str();
    // Parsed here rather than through Sim because plain nlohmann::json sorts its keys, and the
    // order is what is tested. The third key from the end must be render, with two more after it.
    const nlohmann::ordered_json dump = nlohmann::ordered_json::parse(out.str());
    // Then the UI's and the level build's, appended after it.
    EXPECT_EQ(std::prev(dump.end(), 3).key(), "render");
    std::vector<std::string> keys;
    for (const auto& item : dump["render"].items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"drawCalls", "triangles", "width", "height",
                                              "renderScale"}));
    EXPECT_EQ(dump["render"]["drawCalls"], 1);  // the sky: the scene has a camera, no meshes yet
}

TEST_F(ScenarioScreenshotTest, ScreenshotsThatCannotBeMadeAreWrongLines) {
    struct Case {
        const char* what;
        std::string script;
        bool withGl;
        const char* error;
    };
    // SetUp creates only folder_ itself, so the folders below it do not exist and the file cannot
    // be opened.
    const std::string missingFolder = (folder_ / "no" / "such" / "folder" / "x.png").string();
    const Case cases[] = {
        {"no file", "screenshot\n", true, "line 1: screenshot takes a file name"},
        {"two files", "screenshot a.png b.png\n", true, "line 1: screenshot takes a file name"},
        {"no GL in this build", "frames 1\nscreenshot x.png\n", false,
         "line 2: screenshot: this build has no GL renderer"},
        {"a folder that is not there", "screenshot " + missingFolder + "\n", true,
         "line 1: screenshot: cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passes over this case instead of skipping the test, so the case that needs no GL still
        // runs.
        if (c.withGl && !HasGl()) continue;
        game::ScenarioOptions options = options_;
        if (!c.withGl) options.pictureBackend = nullptr;
        const SimRun run = Sim(c.script, options);
        EXPECT_EQ(run.status, 2);
        // Finding the text at position 0 means that the message starts with it; what follows, such
        // as a path, is left open.
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
    }
}

TEST_F(ScenarioScreenshotTest, ABackendThatGivesNoPictureIsAWrongLine) {
    game::ScenarioOptions options = options_;
    // Here a backend does exist but yields no picture, unlike the null factory above, and the
    // runner reports it with a different message.
    options.pictureBackend = [] { return std::make_unique<engine::NullRenderBackend>(); };
    const SimRun run = Sim("screenshot x.png\n", options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "line 1: screenshot: no GL picture (EGL is not available)\n");
    // The name is relative, so a file written by mistake would land in the working directory.
    EXPECT_FALSE(fs::exists("x.png"));
}

}  // namespace
}  // namespace render_test
