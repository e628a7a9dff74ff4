// Small pictures of known scenes, drawn with GL and read back: the sky gradient where the sky
// shows, a ball's colour where the ball is, its shadow on the floor, the two sides of a two-tone
// pattern (so +x is on the right), fog at a distance, a lower render resolution and no camera.
#include <gtest/gtest.h>

#include "engine/render/light.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

const glm::vec3 kTop{0.2f, 0.45f, 0.9f};
const glm::vec3 kHorizon{0.95f, 0.8f, 0.6f};
const glm::vec3 kGround{0.4f, 0.3f, 0.5f};
const glm::vec3 kBall{0.9f, 0.15f, 0.2f};
const glm::vec3 kFloor{0.8f, 0.8f, 0.8f};

class PictureTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        if (IsSkipped()) return;
        engine::SkyMaterial sky;
        sky.top = kTop;
        sky.horizon = kHorizon;
        sky.ground = kGround;
        engine().renderSettings().sky = sky;
    }

    // A camera looking down the +z track a little from above, a floor and a ball on it.
    engine::Camera& BallOnFloor() {
        engine::Camera& camera = PlaceCamera({0, 1.5f, -4}, {10, 0, 0});
        Place(engine::MeshShape::Box, {0, -0.5f, 2}, {4, 1, 8}, kFloor);
        Place(engine::MeshShape::Sphere, {0, 0.5f, 0}, glm::vec3(1), kBall);
        return camera;
    }

    // The picture row the horizon falls on.
    int HorizonRow(const engine::Camera& camera) {
        const glm::vec3 far = camera.transform().position() + glm::vec3(0, 0, 1e4f);
        return PixelOf(camera, {far.x, camera.transform().position().y, far.z})[1];
    }
};

TEST_F(PictureTest, SkyShowsItsTopAndHorizonColoursAndTheBallItsOwn) {
    engine::Camera& camera = BallOnFloor();
    const engine::Image picture = Picture();
    ASSERT_EQ(picture.width, 36);
    ASSERT_EQ(picture.height, 64);
    EXPECT_TRUE(NearColour(picture.Pixel(18, 0), kTop, 8));
    // At the edge the floor ends below the horizon, so the sky shows there.
    const int horizon = HorizonRow(camera);
    ASSERT_GT(horizon, 4);
    ASSERT_LT(horizon, 40);
    EXPECT_TRUE(NearColour(picture.Pixel(1, horizon), kHorizon, 10));
    // The ball's middle: red, clearly neither sky nor floor.
    const auto [x, y] = PixelOf(camera, {0, 0.5f, -0.45f});
    const auto ball = picture.Pixel(x, y);
    EXPECT_GT(ball[0], 150);
    EXPECT_LT(ball[1], 90);
    EXPECT_LT(ball[2], 90);
}

TEST_F(PictureTest, TheSkyShadesToTheGroundColourBelowTheHorizon) {
    // Looking up a little from low down: no floor, the horizon low on the picture.
    PlaceCamera({0, 1, 0}, {-20, 0, 0});
    const engine::Image picture = Picture();
    EXPECT_TRUE(NearColour(picture.Pixel(18, 0), kTop, 8));
    EXPECT_TRUE(NearColour(picture.Pixel(18, 63), kGround, 12));
}

TEST_F(PictureTest, TheBallCastsAShadowOnTheFloor) {
    engine::Camera& camera = BallOnFloor();
    // A sun from the upper left, 45 degrees up: the shadow falls to the right of the ball.
    engine::Object& sun = scene().CreateObject("Sun");
    sun.transform().SetLocalEulerAngles({45, 90, 0});
    sun.AddComponent<engine::Light>();
    const auto [sx, sy] = PixelOf(camera, {0.9f, 0, 0});
    const auto [lx, ly] = PixelOf(camera, {-0.9f, 0, 0});
    const engine::Image picture = Picture();
    const int shaded = Brightness(picture.Pixel(sx, sy));
    const int lit = Brightness(picture.Pixel(lx, ly));
    EXPECT_LT(shaded, lit * 85 / 100) << "shaded " << shaded << ", lit " << lit;

    engine().renderSettings().shadows.enabled = false;
    const engine::Image unshaded = Picture();
    EXPECT_GT(Brightness(unshaded.Pixel(sx, sy)), lit * 95 / 100);
}

TEST_F(PictureTest, TwoToneShowsTheSecondColourOnTheRightHalf) {
    engine::Camera& camera = PlaceCamera({0, 0, -3}, {0, 0, 0});
    engine::MeshRenderer& ball =
        Place(engine::MeshShape::Sphere, {0, 0, 0}, glm::vec3(1.5f), kBall);
    engine::Material skin = ball.material();
    skin.pattern = engine::Pattern::TwoTone;
    skin.secondColor = {0.1f, 0.3f, 0.95f};
    ASSERT_TRUE(ball.SetMaterial(skin));
    const engine::Image picture = Picture();
    const auto [lx, ly] = PixelOf(camera, {-0.35f, 0, -0.6f});
    const auto [rx, ry] = PixelOf(camera, {0.35f, 0, -0.6f});
    const auto left = picture.Pixel(lx, ly);
    const auto right = picture.Pixel(rx, ry);
    EXPECT_GT(left[0], left[2] + 60) << "left half is the base colour (red)";
    EXPECT_GT(right[2], right[0] + 60) << "right half is the second colour (blue)";
}

TEST_F(PictureTest, FarObjectsFadeIntoTheHorizonColour) {
    engine::Camera& camera = PlaceCamera({0, 1, 0}, {0, 0, 0});
    Place(engine::MeshShape::Box, {-1.5f, 1, 8}, glm::vec3(2), {0.1f, 0.9f, 0.1f});
    Place(engine::MeshShape::Box, {1.5f, 1, 150}, glm::vec3(20), {0.1f, 0.9f, 0.1f});
    engine().renderSettings().fog = {true, 20.0f, 120.0f};
    const engine::Image picture = Picture();
    const auto [nx, ny] = PixelOf(camera, {-1.5f, 1, 7});
    const auto [fx, fy] = PixelOf(camera, {1.5f, 1, 140});
    EXPECT_FALSE(NearColour(picture.Pixel(nx, ny), kHorizon, 40)) << "the near box is not fogged";
    EXPECT_TRUE(NearColour(picture.Pixel(fx, fy), kHorizon, 4)) << "the far box is all fog";
}

TEST_F(PictureTest, LowerRenderScaleDrawsFewerPixelsScaledToTheFullPicture) {
    BallOnFloor();
    renderer().SetRenderScale(0.5f);
    engine::FrameStats stats;
    const engine::Image picture = Picture(&stats);
    EXPECT_EQ(stats.width, 18);
    EXPECT_EQ(stats.height, 32);
    EXPECT_FLOAT_EQ(stats.renderScale, 0.5f);
    EXPECT_EQ(picture.width, 36);
    EXPECT_EQ(picture.height, 64);
    EXPECT_TRUE(NearColour(picture.Pixel(18, 0), kTop, 10));
}

TEST_F(PictureTest, WithoutACameraThePictureIsBlackAndNothingIsDrawn) {
    Place(engine::MeshShape::Sphere, {0, 0, 3}, glm::vec3(1), kBall);
    engine::FrameStats stats;
    const engine::Image picture = Picture(&stats);
    EXPECT_EQ(stats.drawCalls, 0);
    EXPECT_TRUE(NearColour(picture.Pixel(18, 32), glm::vec3(0), 0));
}

TEST_F(PictureTest, ADisabledCameraIsPassedOverForTheNextOne) {
    engine::Camera& off = PlaceCamera({0, 1.5f, -4}, {10, 0, 0});
    off.SetEnabled(false);
    Place(engine::MeshShape::Sphere, {0, 0.5f, 0}, glm::vec3(1), kBall);
    // The second camera looks away from the ball, up into the sky: no red anywhere.
    PlaceCamera({0, 1.5f, -4}, {-60, 0, 0});
    const engine::Image picture = Picture();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto pixel = picture.Pixel(x, y);
            ASSERT_FALSE(pixel[0] > 150 && pixel[1] < 90) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace render_test
