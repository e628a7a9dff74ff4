// Particles on screen: each look colours the pixels where it is, a glowing spark brightens what
// lies behind it, the scene hides particles behind it, nearer quads cover farther ones whatever
// the order they came in, and every particle system on screen costs at most two draw calls,
// counted the same by the null backend and by GL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effects/particle_system.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

using engine::ParticleLook;

// Emits bursts of motionless particles and looks at the frame that follows. StillBurst makes the
// definition, Emit puts it on an object of its own, and one RunFrame fires the burst.
// ParticlePictureTest then captures the scene through GL and samples pixels at projected world
// points, while ParticleCountTest needs no GL and reads the renderer's own frame counts. Tests
// that loop over cases call SetUp again to get a fresh engine, because particles of an earlier
// case would live on for 30 seconds. The even grey sky has equal channels, so a difference between
// channels comes from something drawn over it.
const glm::vec3 kSky{0.5f, 0.5f, 0.5f};

// A burst of still particles at the object's place that lives for seconds.
engine::ParticleSystemDef StillBurst(ParticleLook look, const glm::vec4& linearColour, int count,
                                     float size) {
    engine::ParticleSystemDef def;
    def.looping = false;
    def.duration = 1.0f;
    def.rateOverTime = 0.0f;
    // Everything is emitted at time 0, and with a rate of 0 nothing follows, so the number of live
    // particles is exactly count. The triangle sums in the counting tests rely on that.
    def.bursts = {{0.0f, count}};
    def.maxParticles = count;
    def.shape = engine::EmitterShape::Point;
    def.startSpeed = {0.0f, 0.0f};
    def.startLifetime = {30.0f, 30.0f};
    def.startSize = {size, size};
    // Any starting angle is possible, so a test must not depend on how a particle is turned.
    def.startRotation = {0.0f, 360.0f};
    def.startColors = {linearColour};
    def.render.look = look;
    return def;
}

class ParticlePictureTest : public GlRenderTest {
protected:
    void SetUp() override {
        GlRenderTest::SetUp();
        // GTEST_SKIP in the base only returns from the base's SetUp, so this one has to stop by
        // itself.
        if (IsSkipped()) return;
        engine::SkyMaterial sky;
        sky.top = sky.horizon = sky.ground = kSky;
        engine().renderSettings().sky = sky;
        engine().renderSettings().fog.enabled = false;
        engine().renderSettings().shadows.enabled = false;
        // The camera sits at z = -4 and looks along +z: a smaller z is nearer to it.
        camera_ = &PlaceCamera({0, 0, -4}, {0, 0, 0});
        renderer();  // draws every frame from now on
    }

    engine::ParticleSystem& Emit(const engine::ParticleSystemDef& def, const glm::vec3& at) {
        engine::Object& object = scene().CreateObject("Effect");
        // Moved before the component is added, so the system is in place from its first frame.
        object.transform().SetLocalPosition(at);
        return object.AddComponent<engine::ParticleSystem>(def);
    }

    // One frame, so the bursts fire, then the picture.
    engine::Image Shot(engine::FrameStats* stats = nullptr) {
        engine().RunFrame(1.0 / 60.0);
        return Picture(stats);
    }

    std::array<uint8_t, 4> PixelAt(const engine::Image& picture, const glm::vec3& world) const {
        // A point on the camera's axis, such as the origin, lands on the middle of the 36 x 64
        // picture: column 18, row 32.
        const auto [x, y] = PixelOf(*camera_, world);
        return picture.Pixel(x, y);
    }

    // Belongs to the engine's scene, so it holds only until the next SetUp, which replaces the
    // engine and sets it anew.
    engine::Camera* camera_ = nullptr;
};

TEST_F(ParticlePictureTest, EachLookColoursThePixelsWhereItIs) {
    struct Case {
        ParticleLook look;
        int count;  // tumbling looks point every way: a few together always cover the middle
        float size;
    };
    const Case cases[] = {{ParticleLook::Puff, 1, 1.5f},
                          {ParticleLook::Spark, 1, 1.5f},
                          {ParticleLook::Confetti, 8, 1.5f},
                          {ParticleLook::Debris, 1, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.look));
        SetUp();
        engine::ParticleSystemDef def =
            StillBurst(c.look, {0.9f, 0.05f, 0.05f, 1.0f}, c.count, c.size);
        def.render.emissive = 1.0f;  // shows its own colour, whatever the light
        Emit(def, {0, 0, 0});
        const engine::Image picture = Shot();
        const auto middle = PixelAt(picture, {0, 0, 0});
        // The sky's red and green are equal, so a lead of 60 cannot come from the background.
        EXPECT_GT(middle[0], middle[1] + 60) << "red where the particle is";
        EXPECT_TRUE(NearColour(picture.Pixel(1, 1), kSky, 3)) << "the sky away from it";
    }
}

TEST_F(ParticlePictureTest, AGlowingSparkBrightensWhatIsBehindIt) {
    Place(engine::MeshShape::Box, {0, 0, 3}, {10, 10, 1}, {0.1f, 0.1f, 0.35f});
    // Taken before the spark exists, so both pictures show the same box and differ only by the
    // spark.
    const engine::Image before = Shot();
    engine::ParticleSystemDef def = StillBurst(ParticleLook::Spark, {1, 0.9f, 0.3f, 1}, 1, 2.0f);
    def.render.emissive = 1.0f;
    Emit(def, {0, 0, 0});
    const engine::Image after = Shot();
    const auto dark = PixelAt(before, {0, 0, 0});
    const auto lit = PixelAt(after, {0, 0, 0});
    // Brightness adds three channels and runs from 0 to 765.
    EXPECT_GT(Brightness(lit), Brightness(dark) + 200);
    // Towards the spark's edge the glow adds to the blue behind it rather than hiding it.
    const auto rim = PixelAt(after, {0.45f, 0.45f, 0});
    // Adding light cannot lower the blue, whereas covering the box could. Equality is allowed
    // because the glow may add nothing at this pixel.
    EXPECT_GE(rim[2], PixelAt(before, {0.45f, 0.45f, 0})[2]);
}

TEST_F(ParticlePictureTest, TheSceneHidesParticlesBehindIt) {
    const glm::vec3 wall{0.1f, 0.8f, 0.2f};
    Place(engine::MeshShape::Box, {0, 0, -1}, {1, 1, 0.2f}, wall);
    engine::ParticleSystemDef def = StillBurst(ParticleLook::Puff, {1, 0, 0, 1}, 1, 5.0f);
    def.render.emissive = 1.0f;
    Emit(def, {0, 0, 1});
    const engine::Image picture = Shot();
    // The box's front face is at z = -1 - 0.1 = -1.1, so this point lies just in front of it.
    const auto hidden = PixelAt(picture, {0, 0, -1.2f});
    EXPECT_GT(hidden[1], hidden[0]) << "the green box, not the red puff behind it";
    // Seen from the camera this point is 1.2 / 5 = 0.24 off the axis, while the box's front edge
    // is 0.5 / 2.9 = 0.17 off, so the box does not cover it.
    const auto beside = PixelAt(picture, {1.2f, 0, 1});
    EXPECT_GT(beside[0], beside[1]) << "the puff where nothing is in front of it";
}

TEST_F(ParticlePictureTest, TheNearerPuffCoversTheFartherWhicheverCameFirst) {
    // The two puffs belong to different systems, 3 and 5 units from the camera, so the order has
    // to be right across systems and not just within one.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one first" : "far one first");
        SetUp();
        engine::ParticleSystemDef red = StillBurst(ParticleLook::Puff, {1, 0, 0, 1}, 1, 2.0f);
        engine::ParticleSystemDef blue = StillBurst(ParticleLook::Puff, {0, 0, 1, 1}, 1, 2.0f);
        red.render.emissive = blue.render.emissive = 1.0f;
        if (nearFirst) {
            Emit(red, {0, 0, -1});
            Emit(blue, {0, 0, 1});
        } else {
            Emit(blue, {0, 0, 1});
            Emit(red, {0, 0, -1});
        }
        const auto middle = PixelAt(Shot(), {0, 0, 0});
        EXPECT_GT(middle[0], middle[2] + 100) << "the near red puff in front";
    }
}

TEST_F(ParticlePictureTest, GlAndTheNullBackendCountTheSameCalls) {
    // The four counts all differ, so particles left out or counted as the wrong shape change the
    // triangle sum: 1 + 2 * 23 + 12 * 3 = 83.
    Emit(StillBurst(ParticleLook::Puff, {1, 1, 1, 1}, 5, 0.3f), {-1, 0, 0});
    Emit(StillBurst(ParticleLook::Spark, {1, 1, 0, 1}, 7, 0.3f), {1, 0, 0});
    Emit(StillBurst(ParticleLook::Confetti, {0, 1, 0, 1}, 11, 0.3f), {0, 1, 0});
    Emit(StillBurst(ParticleLook::Debris, {1, 0.5f, 0, 1}, 3, 0.3f), {0, -1, 0});
    engine::FrameStats drawn;
    Shot(&drawn);
    const engine::FrameStats& counted = renderer().lastFrame();
    EXPECT_EQ(drawn.drawCalls, 3);  // sky, quads, cubes
    EXPECT_EQ(drawn.triangles, 1 + 2 * (5 + 7 + 11) + 12 * 3);
    EXPECT_EQ(counted.drawCalls, drawn.drawCalls);
    EXPECT_EQ(counted.triangles, drawn.triangles);
}

class ParticleCountTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine().renderSettings().shadows.enabled = false;
        PlaceCamera({0, 0, -4}, {0, 0, 0});
        renderer();  // draws every frame from now on
    }

    engine::ParticleSystem& Emit(const engine::ParticleSystemDef& def, const glm::vec3& at) {
        engine::Object& object = scene().CreateObject("Effect");
        object.transform().SetLocalPosition(at);
        return object.AddComponent<engine::ParticleSystem>(def);
    }

    // The result refers to the renderer's own statistics, so read it before drawing again.
    const engine::FrameStats& Draw() {
        engine().RunFrame(1.0 / 60.0);
        return renderer().lastFrame();
    }
};

TEST_F(ParticleCountTest, ManySystemsTakeTwoCallsAtMost) {
    // A grid of five columns and four rows around the camera's axis. The looks take turns, so each
    // gets five systems: 15 systems of quads and 5 of cubes, or 1 + 1500 + 3000 = 4501 triangles.
    for (int i = 0; i < 20; ++i) {
        const ParticleLook look = static_cast<ParticleLook>(i % 4);
        Emit(StillBurst(look, {1, 1, 1, 1}, 50, 0.1f), {(i % 5) * 0.3f - 0.6f, (i / 5) * 0.2f, 0});
    }
    const engine::FrameStats& frame = Draw();
    EXPECT_EQ(frame.drawCalls, 3);
    EXPECT_EQ(frame.triangles, 1 + 2 * 15 * 50 + 12 * 5 * 50);
}

TEST_F(ParticleCountTest, WhatCannotShowIsNotDrawn) {
    struct Case {
        const char* what;
        glm::vec3 at;
        float particleAlpha;
        float systemAlpha;
        bool enabled;
    };
    // Each case differs from a visible system in one respect only, so a failure points at the
    // check that missed it.
    const Case cases[] = {
        {"behind the camera", {0, 0, -10}, 1, 1, true},
        {"far to the side", {40, 0, 0}, 1, 1, true},
        {"faded out", {0, 0, 0}, 0, 1, true},
        {"a see-through system", {0, 0, 0}, 1, 0, true},
        {"switched off", {0, 0, 0}, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        engine::ParticleSystemDef def =
            StillBurst(ParticleLook::Puff, {1, 1, 1, c.particleAlpha}, 4, 0.5f);
        def.render.baseColor.a = c.systemAlpha;
        engine::ParticleSystem& system = Emit(def, c.at);
        // Lets the burst fire while the system is still enabled, so the switched-off case hides
        // particles that already exist.
        Draw();
        system.SetEnabled(c.enabled);
        EXPECT_EQ(Draw().drawCalls, 1);  // the sky only
    }
}

TEST_F(ParticleCountTest, ParticlesGoWhenTheirSystemIsDestroyed) {
    engine::ParticleSystem& system =
        Emit(StillBurst(ParticleLook::Spark, {1, 1, 1, 1}, 4, 0.5f), {0, 0, 0});
    // Sky and quads: shows that the particles were drawn before they are expected to go.
    EXPECT_EQ(Draw().drawCalls, 2);
    scene().Destroy(system.object());
    // A frame passes uncounted, so the test does not demand that the particles vanish in the very
    // frame after Destroy. The system reference must not be used from here on.
    Draw();
    EXPECT_EQ(Draw().drawCalls, 1);
}

}  // namespace
}  // namespace render_test
