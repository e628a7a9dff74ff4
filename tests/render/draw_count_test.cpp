// Draw calls and triangles: a built stage stays far under the 50-call budget even with hundreds
// more objects, and so does a frame of play at the walls with its labels and effects; the null
// backend counts what GL issues, one call per mesh however many objects share it, and what is
// culled, switched off or destroyed is not drawn.
#include <gtest/gtest.h>

#include <string>

#include "engine/effects/effects_system.h"
#include "engine/effects/particle_system.h"
#include "engine/render/light.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "tests/game/game_fixture.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

constexpr int kDrawCallBudget = 50;

class StageDrawTest : public game::test::GameFixture {
protected:
    // A level (1 unless told) built by the game with its content as it ships.
    void BuildStage(int level = 1) {
        game::test::EngineSetup setup;
        setup.width = 180;
        setup.height = 320;
        setup.stored = {{"_data", "{\"level\":" + std::to_string(level) + "}"}};
        StartEngine(setup);
        Boot();
        RunFrames(10);  // the ball's skin is swapped in a frame after the build
        ASSERT_NE(manager().Player.get(), nullptr);
    }

    // Plays the level as the menu starts it, without steering, until the ball has been kicked
    // through the first walls: the ball, the kicker, the walls with their labels, debris, dust
    // and confetti all in view.
    void PlayToTheWalls() {
        game::GameManager& gm = manager();
        gm.IsGameplay = true;
        game::PlayerFollow* kicker = scene().FindObjectOfType<game::PlayerFollow>();
        ASSERT_NE(kicker, nullptr);
        kicker->StartRun();
        auto* ball = gm.Player.get()->GetComponent<game::PlayerControl>();
        ASSERT_NE(ball, nullptr);
        ASSERT_TRUE(
            RunUntil([&] { return ball->state() == game::PlayerControl::State::Kicked; }, 60 * 40));
        RunFrames(50);
    }

    // Many more objects of every shape along the track, near enough to be drawn.
    void AddCrowd(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Object& object = scene().CreateObject("Crowd" + std::to_string(i));
            object.transform().SetLocalPosition(
                {-2.5f + (i % 11) * 0.5f, 0.3f, 2.0f + (i / 11) * 0.6f});
            object.transform().SetLocalScale(glm::vec3(0.3f));
            engine::MeshRenderer& look = object.AddComponent<engine::MeshRenderer>();
            look.SetShape(static_cast<engine::MeshShape>(i % 6));
        }
    }

    const engine::FrameStats& DrawOneFrame() {
        RunFrames(1);
        return engine::Renderer::Of(engine()).lastFrame();
    }

    int LiveParticles() {
        int count = 0;
        for (const engine::ParticleSystem* system : engine::EffectsSystem::Of(engine()).Systems())
            count += static_cast<int>(system->particleCount());
        return count;
    }
};

TEST_F(StageDrawTest, ABuiltStageDrawsInFewCallsEvenWithManyMoreObjects) {
    BuildStage();
    const engine::FrameStats stage = DrawOneFrame();
    EXPECT_GE(stage.drawCalls, 5);  // shadows, several meshes, the sky
    EXPECT_LT(stage.drawCalls, kDrawCallBudget);
    EXPECT_GT(stage.triangles, 10000);

    AddCrowd(600);
    const engine::FrameStats crowded = DrawOneFrame();
    EXPECT_LT(crowded.drawCalls, kDrawCallBudget);
    EXPECT_GT(crowded.triangles, stage.triangles);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(StageDrawTest, EveryThemesWorldDrawsUnderTheBudget) {
    // Stages 1 to 15 wear the fifteen themes, each with its own scenery.
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        BuildStage(level);
        const engine::FrameStats frame = DrawOneFrame();
        EXPECT_LT(frame.drawCalls, kDrawCallBudget);
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
        log.Clear();
    }
}

TEST_F(StageDrawTest, AFrameOfPlayAtTheWallsStaysFarUnderTheBudget) {
    BuildStage();
    PlayToTheWalls();
    EXPECT_GT(LiveParticles(), 20) << "debris, dust and confetti in the air";
    const engine::FrameStats frame = DrawOneFrame();
    EXPECT_LT(frame.drawCalls, kDrawCallBudget);
    // Shadows and meshes, the sky, the labels, particle quads and debris cubes.
    EXPECT_GE(frame.drawCalls, 10);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(StageDrawTest, TheNullBackendCountsWhatGlIssuesInPlay) {
    BuildStage();
    PlayToTheWalls();
    AddCrowd(100);
    std::string why;
    std::unique_ptr<engine::RenderBackend> gl = MakeGl(&why);
    if (!gl) GTEST_SKIP() << "no headless GL here: " << why;
    const engine::FrameStats counted = DrawOneFrame();
    engine::FrameStats drawn;
    engine::Image picture;
    ASSERT_TRUE(engine::Renderer::Of(engine()).Capture(*gl, &picture, &drawn));
    EXPECT_EQ(drawn.drawCalls, counted.drawCalls);
    EXPECT_EQ(drawn.triangles, counted.triangles);
    EXPECT_EQ(picture.width, 180);
    EXPECT_EQ(picture.height, 320);
}

class CountTest : public RenderTest {
protected:
    const engine::FrameStats& Draw() {
        engine().RunFrame(1.0 / 60.0);
        return renderer().lastFrame();
    }
};

TEST_F(CountTest, OneCallPerMeshAndPassWhateverTheNumberOfObjects) {
    PlaceCamera({0, 2, -6}, {15, 0, 0});
    for (int count : {1, 10, 1000}) {
        SCOPED_TRACE(count);
        StartEngine(36, 64);
        PlaceCamera({0, 2, -6}, {15, 0, 0});
        for (int i = 0; i < count; ++i)
            Place(engine::MeshShape::Sphere, {(i % 10) * 0.2f - 1.0f, 0, (i / 10) * 0.1f},
                  glm::vec3(0.1f), {1, 0, 0});
        const engine::FrameStats& frame = Draw();
        EXPECT_EQ(frame.drawCalls, 3);  // shadow map, scene, sky
        const int64_t perSphere = engine::BuiltinMesh(engine::MeshShape::Sphere)->triangleCount();
        EXPECT_EQ(frame.triangles, 2 * perSphere * count + 1);
    }
}

TEST_F(CountTest, WhatTheCameraCannotSeeIsLeftOut) {
    engine().renderSettings().shadows.enabled = false;
    PlaceCamera({0, 0, 0}, {0, 0, 0});
    Place(engine::MeshShape::Box, {0, 0, 5}, glm::vec3(1), {1, 1, 1});
    EXPECT_EQ(Draw().drawCalls, 2);
    for (const glm::vec3& away :
         {glm::vec3(0, 0, -5), glm::vec3(0, 0, 500), glm::vec3(60, 0, 5), glm::vec3(0, 0, 0.1f)}) {
        SCOPED_TRACE(away.x + away.z);
        StartEngine(36, 64);
        engine().renderSettings().shadows.enabled = false;
        PlaceCamera({0, 0, 0}, {0, 0, 0});
        Place(engine::MeshShape::Box, away, glm::vec3(0.1f), {1, 1, 1});
        EXPECT_EQ(Draw().drawCalls, 1);  // the sky only
    }
}

TEST_F(CountTest, CastersOutsideTheViewStillCastWhenNearIt) {
    PlaceCamera({0, 2, -6}, {15, 0, 0});
    // Behind the camera, between it and the sun: in the shadow box, not on screen.
    Place(engine::MeshShape::Capsule, {0, 4, -8}, glm::vec3(1), {1, 1, 1});
    const engine::FrameStats& frame = Draw();
    EXPECT_EQ(frame.drawCalls, 2);  // the shadow caster and the sky
}

TEST_F(CountTest, SwitchedOffOrDestroyedRenderersAreNotDrawn) {
    struct Case {
        const char* what;
        void (*change)(engine::MeshRenderer&);
    };
    const Case cases[] = {
        {"component disabled", [](engine::MeshRenderer& r) { r.SetEnabled(false); }},
        {"object deactivated", [](engine::MeshRenderer& r) { r.object().SetActive(false); }},
        {"component destroyed", [](engine::MeshRenderer& r) { r.scene().Destroy(r); }},
        {"object destroyed", [](engine::MeshRenderer& r) { r.scene().Destroy(r.object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartEngine(36, 64);
        engine().renderSettings().shadows.enabled = false;
        PlaceCamera({0, 0, 0}, {0, 0, 0});
        engine::MeshRenderer& kept =
            Place(engine::MeshShape::Box, {1, 0, 5}, glm::vec3(1), {1, 1, 1});
        engine::MeshRenderer& changed =
            Place(engine::MeshShape::Sphere, {-1, 0, 5}, glm::vec3(1), {1, 1, 1});
        EXPECT_EQ(Draw().drawCalls, 3);
        c.change(changed);
        EXPECT_EQ(Draw().drawCalls, 2);
        (void)kept;
    }
}

TEST_F(CountTest, ARendererIsCulledWhereItIsNowNotWhereItWasLastFrame) {
    struct Case {
        const char* what;
        void (*change)(engine::MeshRenderer& shape, engine::Object& holder);
    };
    const Case cases[] = {
        {"moved behind the camera",
         [](engine::MeshRenderer& r, engine::Object&) {
             r.transform().SetLocalPosition({0, 0, -5});
         }},
        {"its parent moved aside",
         [](engine::MeshRenderer&, engine::Object& holder) {
             holder.transform().SetLocalPosition({60, 0, 0});
         }},
        {"its parent shrunk to a speck",
         [](engine::MeshRenderer&, engine::Object& holder) {
             holder.transform().SetLocalScale(glm::vec3(0.001f));
         }},
        {"moved under an object far away",
         [](engine::MeshRenderer& r, engine::Object&) {
             engine::Object& far = r.scene().CreateObject("Far");
             far.transform().SetLocalPosition({0, 0, 500});
             r.object().SetParent(&far, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartEngine(36, 64);
        engine().renderSettings().shadows.enabled = false;
        PlaceCamera({0, 0, 0}, {0, 0, 0});
        engine::Object& holder = scene().CreateObject("Holder");
        engine::MeshRenderer& shape =
            Place(engine::MeshShape::Box, {0, 0, 5}, glm::vec3(1), {1, 1, 1});
        shape.object().SetParent(&holder, false);
        EXPECT_EQ(Draw().drawCalls, 2);
        EXPECT_EQ(Draw().drawCalls, 2) << "drawn again where it was";
        c.change(shape, holder);
        EXPECT_EQ(Draw().drawCalls, 1);  // the sky only
    }
}

TEST_F(CountTest, AReactivatedRendererIsDrawnAgain) {
    engine().renderSettings().shadows.enabled = false;
    PlaceCamera({0, 0, 0}, {0, 0, 0});
    engine::MeshRenderer& box = Place(engine::MeshShape::Box, {0, 0, 5}, glm::vec3(1), {1, 1, 1});
    box.object().SetActive(false);
    EXPECT_EQ(Draw().drawCalls, 1);
    box.object().SetActive(true);
    EXPECT_EQ(Draw().drawCalls, 2);
}

}  // namespace
}  // namespace render_test
