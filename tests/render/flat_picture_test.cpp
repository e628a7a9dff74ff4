// Flat pictures (masks and object ids): each object drawn unlit in exactly the colour it is
// given, objects given none left out, nearer objects hiding farther ones, over black with no sky,
// fog or smoothing, at full resolution whatever the render scale; and the ball's visible share
// measured from them on small scenes of known make-up.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/renderer.h"
#include "game/sim/ball_view.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

const glm::vec3 kRed{1, 0, 0};
const glm::vec3 kGreen{0, 1, 0};

class FlatPictureTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        if (IsSkipped()) return;
        engine::SkyMaterial sky;
        sky.top = sky.horizon = sky.ground = {0.3f, 0.6f, 0.9f};
        engine().renderSettings().sky = sky;
        engine().renderSettings().fog = {true, 1.0f, 2.0f};
        camera = &PlaceCamera({0, 0, -5}, {0, 0, 0});
        ball = &Place(engine::MeshShape::Sphere, {0, 0, 0}, glm::vec3(2), {0.9f, 0.6f, 0.2f});
        // A thin box in front of the ball's left half.
        wall = &Place(engine::MeshShape::Box, {-1, 0, -2}, {2, 4, 0.1f}, {0.2f, 0.8f, 0.3f});
    }

    engine::Image Flat(const engine::FlatColouring& colouring) {
        engine::Image picture;
        EXPECT_TRUE(renderer().CaptureFlat(gl(), colouring, &picture));
        return picture;
    }
    std::optional<glm::vec3> Colour(const engine::MeshRenderer& r, std::optional<glm::vec3> forBall,
                                    std::optional<glm::vec3> forWall) {
        return &r == ball ? forBall : &r == wall ? forWall : std::nullopt;
    }

    engine::Camera* camera = nullptr;
    engine::MeshRenderer* ball = nullptr;
    engine::MeshRenderer* wall = nullptr;
};

TEST_F(FlatPictureTest, ObjectsShowTheirGivenColoursExactlyAndTheRestIsBlack) {
    struct Case {
        const char* what;
        std::optional<glm::vec3> ball, wall;
        glm::vec3 ballLeft, ballRight;  // the ball's middle left and right of centre
    };
    const glm::vec3 black{0, 0, 0};
    for (const Case& c : {
             Case{"ball alone", kRed, std::nullopt, kRed, kRed},
             Case{"the wall hides the ball's left", kRed, kGreen, kGreen, kRed},
             Case{"wall alone", std::nullopt, kGreen, kGreen, black},
         }) {
        SCOPED_TRACE(c.what);
        const engine::Image picture =
            Flat([&](const engine::MeshRenderer& r) { return Colour(r, c.ball, c.wall); });
        ASSERT_EQ(picture.width, 36);
        const auto [lx, ly] = PixelOf(*camera, {-0.5f, 0, -1});
        const auto [rx, ry] = PixelOf(*camera, {0.5f, 0, -1});
        EXPECT_TRUE(NearColour(picture.Pixel(lx, ly), c.ballLeft, 0));
        EXPECT_TRUE(NearColour(picture.Pixel(rx, ry), c.ballRight, 0));
        // No sky in the corner: nothing but the objects given a colour.
        EXPECT_TRUE(NearColour(picture.Pixel(35, 0), black, 0));
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(FlatPictureTest, ItIsDrawnAtFullResolutionAndTheNextFrameIsOrdinaryAgain) {
    renderer().SetRenderScale(0.5f);
    const engine::Image flat =
        Flat([&](const engine::MeshRenderer& r) { return Colour(r, kRed, std::nullopt); });
    // Every pixel exactly red or black: no scaled-up edges in between.
    for (size_t i = 0; i < flat.rgba.size(); i += 4) {
        const bool red = flat.rgba[i] == 255 && flat.rgba[i + 1] == 0;
        const bool black = flat.rgba[i] == 0 && flat.rgba[i + 1] == 0;
        ASSERT_TRUE(red || black) << "pixel " << i / 4;
    }
    // The ordinary picture after it shows the sky again.
    const engine::Image picture = Picture();
    EXPECT_TRUE(NearColour(picture.Pixel(35, 0), {0.3f, 0.6f, 0.9f}, 8));
}

TEST_F(FlatPictureTest, TheNullBackendGivesNoFlatPicture) {
    engine::NullRenderBackend null;
    engine::Image picture;
    EXPECT_FALSE(renderer().CaptureFlat(
        null, [](const engine::MeshRenderer&) { return kRed; }, &picture));
}

TEST_F(FlatPictureTest, TheBallsShareCountsWhatNearerObjectsLeaveOfIt) {
    struct Case {
        const char* what;
        glm::vec3 wallAt;  // the wall's centre; its size is 2 x 4
        float shareFrom, shareTo;
    };
    for (const Case& c : {
             Case{"nothing in front", {-5, 0, -2}, 1.0f, 1.0f},
             Case{"the left half hidden", {-1, 0, -2}, 0.4f, 0.6f},
             Case{"all hidden", {0, 0, -2}, 0.0f, 0.0f},
         }) {
        SCOPED_TRACE(c.what);
        wall->transform().SetLocalPosition(c.wallAt);
        wall->transform().SetLocalScale({c.wallAt.x == 0 ? 4.0f : 2.0f, 4, 0.1f});
        const std::optional<game::BallView> view =
            game::MeasureBallView(engine(), gl(), ball->object());
        ASSERT_TRUE(view);
        EXPECT_GT(view->ballAlone, 100);
        EXPECT_GE(view->share(), c.shareFrom);
        EXPECT_LE(view->share(), c.shareTo);
        EXPECT_FALSE(view->partToBall);  // no part asked for
    }
}

TEST_F(FlatPictureTest, ThePartsDistanceToTheBallIsInPixels) {
    struct Case {
        const char* what;
        glm::vec3 wallAt;  // a small block's centre; the ball's right edge is at x = 1
        int gapFrom, gapTo;
    };
    for (const Case& c : {
             Case{"in front of the ball's edge", {0.8f, 0, -2}, 1, 1},
             Case{"beside it, a quarter unit apart", {1.5f, 0, 0}, 2, 5},
         }) {
        SCOPED_TRACE(c.what);
        wall->transform().SetLocalPosition(c.wallAt);
        wall->transform().SetLocalScale({0.5f, 0.5f, 0.1f});
        const std::optional<game::BallView> view =
            game::MeasureBallView(engine(), gl(), ball->object(), &wall->object());
        ASSERT_TRUE(view);
        EXPECT_GT(view->partVisible, 0);
        ASSERT_TRUE(view->partToBall);
        EXPECT_GE(*view->partToBall, c.gapFrom);
        EXPECT_LE(*view->partToBall, c.gapTo);
    }
}

}  // namespace
}  // namespace render_test
