// Headless GL set-up and teardown: backends made and ended again and again, several alive at
// once and ended in either order, each still drawing; a backend made on programs started ahead;
// reading back before anything was drawn; the programs started ahead waited for one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

class GlContextTest : public RenderTest {
protected:
    std::unique_ptr<engine::RenderBackend> MakeOrSkip() {
        std::string why;
        std::unique_ptr<engine::RenderBackend> gl = MakeGl(&why);
        if (!gl) ADD_FAILURE() << "no headless GL: " << why;
        return gl;
    }
    void SetUp() override {
        RenderTest::SetUp();
        std::string why;
        if (!MakeGl(&why)) GTEST_SKIP() << "no headless GL here: " << why;
        engine::SkyMaterial sky;
        sky.top = {1, 0, 0};
        engine().renderSettings().sky = sky;
        PlaceCamera({0, 0, 0}, {-30, 0, 0});
    }
    // Draws with the backend and checks the top of the picture is the sky's red.
    void ExpectDraws(engine::RenderBackend& gl) {
        engine::Image picture;
        ASSERT_TRUE(renderer().Capture(gl, &picture));
        EXPECT_TRUE(NearColour(picture.Pixel(18, 0), {1, 0, 0}, 8));
    }
};

TEST_F(GlContextTest, BackendsCanBeMadeAndEndedRepeatedly) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<engine::RenderBackend> gl = MakeOrSkip();
        ASSERT_NE(gl, nullptr);
        EXPECT_TRUE(gl->CanReadPixels());
        EXPECT_NE(gl->name().find("OpenGL ES 3"), std::string::npos) << gl->name();
        ExpectDraws(*gl);
    }
}

TEST_F(GlContextTest, ABackendTakesOverTheProgramsStartedAheadOnItsContext) {
    std::string why;
    std::unique_ptr<engine::GlContext> context = engine::CreateHeadlessGlContext(&why);
    ASSERT_NE(context, nullptr) << why;
    ASSERT_TRUE(context->MakeCurrent());
    engine::StartGlPrograms();
    EXPECT_GT(engine::GlProgramsNotTakenOver(), 0u);
    std::unique_ptr<engine::RenderBackend> gl = engine::CreateGlBackend(std::move(context), &why);
    ASSERT_NE(gl, nullptr) << why;
    // Every program started ahead is one the backend builds, not built again while it waits.
    EXPECT_EQ(engine::GlProgramsNotTakenOver(), 0u);
    ExpectDraws(*gl);
    // Taken over, not left for the next backend: one made later builds its own and draws too.
    std::unique_ptr<engine::RenderBackend> next = MakeOrSkip();
    ASSERT_NE(next, nullptr);
    ExpectDraws(*next);
}

TEST_F(GlContextTest, ProgramsStartedAheadAreWaitedForOneACall) {
    std::string why;
    std::unique_ptr<engine::GlContext> context = engine::CreateHeadlessGlContext(&why);
    ASSERT_NE(context, nullptr) << why;
    ASSERT_TRUE(context->MakeCurrent());
    engine::StartGlPrograms();
    const size_t started = engine::GlProgramsNotTakenOver();
    ASSERT_GT(started, 1u);
    for (size_t call = 1; call < started; ++call)
        EXPECT_FALSE(engine::WaitForNextGlProgram()) << "call " << call << " of " << started;
    EXPECT_TRUE(engine::WaitForNextGlProgram());
    EXPECT_TRUE(engine::WaitForNextGlProgram()) << "still done";
    // Waited for, they are still the backend's to take over.
    std::unique_ptr<engine::RenderBackend> gl = engine::CreateGlBackend(std::move(context), &why);
    ASSERT_NE(gl, nullptr) << why;
    EXPECT_EQ(engine::GlProgramsNotTakenOver(), 0u);
    ExpectDraws(*gl);
    EXPECT_TRUE(engine::WaitForNextGlProgram()) << "none started";
}

TEST_F(GlContextTest, BackendsAliveTogetherEndInEitherOrder) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst);
        std::unique_ptr<engine::RenderBackend> first = MakeOrSkip();
        std::unique_ptr<engine::RenderBackend> second = MakeOrSkip();
        ASSERT_TRUE(first && second);
        ExpectDraws(*first);
        ExpectDraws(*second);
        if (firstEndsFirst) {
            first.reset();
            ExpectDraws(*second);
        } else {
            second.reset();
            ExpectDraws(*first);
        }
    }
    // With none left, a new backend starts afresh.
    std::unique_ptr<engine::RenderBackend> again = MakeOrSkip();
    ASSERT_NE(again, nullptr);
    ExpectDraws(*again);
}

TEST_F(GlContextTest, NothingToReadBeforeAFrameIsDrawn) {
    std::unique_ptr<engine::RenderBackend> gl = MakeOrSkip();
    ASSERT_NE(gl, nullptr);
    engine::Image picture;
    EXPECT_FALSE(gl->ReadPixels(&picture));
    EXPECT_EQ(picture.width, 0);
}

TEST_F(GlContextTest, TheFrameRendererDrawsWithGlOnceItIsSet) {
    renderer().SetBackend(MakeOrSkip());
    engine().RunFrame(1.0 / 60.0);
    EXPECT_EQ(renderer().lastFrame().drawCalls, 1);  // the sky
    engine::Image picture;
    ASSERT_TRUE(renderer().backend().ReadPixels(&picture));
    EXPECT_TRUE(NearColour(picture.Pixel(18, 0), {1, 0, 0}, 8));
    renderer().SetBackend(nullptr);
    EXPECT_FALSE(renderer().backend().CanReadPixels());
}

}  // namespace
}  // namespace render_test
