// A stage's world: the scenery copies its pieces to their places once, beside the track and out
// of play, a bad scenery list is refused with an error, and building a stage lights the scene
// with its theme's light, or with the scene's own where the stage brings none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/level/scenery.h"
#include "game/level/stage_light.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Serves for lengths, colours and strengths, and for the dot products that compare rotations.
constexpr float kTolerance = 1e-4f;

class SceneryTest : public GameFixture {
protected:
    // A copy of a template holding one Scenery with these pieces.
    engine::Object* Place(const std::string& pieces) {
        // The pieces are pasted in as text before parsing, so they must be valid JSON even in the
        // tests of bad lists; there it is the shape that is wrong, not the syntax.
        const std::string text =
            R"({"name": "World", "components": [{"type": "Scenery", "fields": {"pieces": )" +
            pieces + "}}]}";
        std::string error;
        auto made =
            engine::Template::FromJson(nlohmann::json::parse(text), engine().resources(), &error);
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. Callers
        // check the returned pointer themselves.
        EXPECT_NE(made, nullptr) << error;
        return made ? made->Instantiate(scene()) : nullptr;
    }
};

// A bare JSON object, to be pasted in as the value of "look". The root draws nothing itself; the
// two children do, so a copy that lost its children would have no renderers.
constexpr const char* kTree =
    R"({"name": "Tree", "children": [
        {"name": "Trunk", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder"}}]},
        {"name": "Crown", "position": [0, 1, 0],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]}]})";

TEST_F(SceneryTest, EachPlacementGetsACopyOfItsLookOnceTheStageStarts) {
    // Shows the three lengths of a placement. Four numbers are x, y, z and one scale for all axes;
    // a fifth is the yaw in degrees, so [9, 0, 20, 1.5, 90] stands at (9, 0, 20), scaled 1.5 and
    // turned by 90. Seven numbers give a scale per axis before the yaw: [30, -30, 90, 20, 30, 10,
    // 45] has scale (20, 30, 10) and yaw 45.
    engine::Object* world = Place(std::string(R"([{"look": )") + kTree +
                                  R"(, "at": [[-8, -1, 10, 2], [9, 0, 20, 1.5, 90],
                                              [30, -30, 90, 20, 30, 10, 45]]},
                                     {"look": {"name": "Cloud", "components": [
                                         {"type": "MeshRenderer", "fields": {"mesh": "Sphere"}}]},
                                      "at": [[-20, 5, 0, 3]]}])");
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(world->children().empty());  // nothing before the first frame
    RunFrames(1);
    const std::vector<engine::Object*> copies = world->children();
    ASSERT_EQ(copies.size(), 4u);
    struct Expected {
        const char* name;
        glm::vec3 position;
        glm::vec3 scale;
        float yaw;
    };
    // In the order of the list: the placements of the first piece, then those of the next. The
    // loop pairs them with the children by index, which the size check above keeps in range.
    const Expected expected[] = {
        {"Tree", {-8, -1, 10}, glm::vec3(2), 0},
        {"Tree", {9, 0, 20}, glm::vec3(1.5f), 90},
        {"Tree", {30, -30, 90}, {20, 30, 10}, 45},
        {"Cloud", {-20, 5, 0}, glm::vec3(3), 0},
    };
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& t = copies[i]->transform();
        EXPECT_EQ(copies[i]->name(), expected[i].name);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(t.localPosition()[axis], expected[i].position[axis], kTolerance);
            EXPECT_NEAR(t.localScale()[axis], expected[i].scale[axis], kTolerance);
        }
        const glm::quat yaw = glm::angleAxis(glm::radians(expected[i].yaw), glm::vec3(0, 1, 0));
        // A quaternion and its negative are the same turn, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so a tolerance of 1e-4 lets
        // through about 1.6 degrees.
        EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), yaw)), 1.0f, kTolerance);
    }
    // The tree's look came whole: both parts, drawn, and nothing the physics knows.
    EXPECT_EQ(copies[1]->GetComponentsInChildren<engine::MeshRenderer>().size(), 2u);
    EXPECT_EQ(world->GetComponentInChildren<engine::Collider>(true), nullptr);
    // Built once: a later call adds nothing.
    EXPECT_EQ(world->GetComponent<Scenery>()->Build(), 0u);
    // Further frames must not start the building over, so the count stays at four.
    RunFrames(2);
    EXPECT_EQ(world->children().size(), 4u);
}

TEST_F(SceneryTest, ABadListIsRefusedWithAnErrorAndBuildsNothing) {
    struct Case {
        std::string pieces;
        const char* error;
    };
    // In turn: an object in place of the list, a piece without a look, a placement one number
    // short of a scale, a scale given as text, and a look with an unknown component type. The last
    // has no placements, so its error comes from reading the look and not from copying it.
    const Case cases[] = {
        {R"({"look": {}})", "pieces must be a list"},
        {R"([{"at": [[1, 2, 3, 1]]}])", "a piece must be"},
        {std::string(R"([{"look": )") + kTree + R"(, "at": [[1, 2, 3]]}])", "a placement must be"},
        {std::string(R"([{"look": )") + kTree + R"(, "at": [[1, 2, 3, "big"]]}])",
         "a placement must be"},
        {R"([{"look": {"name": "Odd", "components": [{"type": "NoSuchThing"}]}, "at": []}])",
         "a piece's look"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        log.Clear();
        engine::Object* world = Place(c.pieces);
        // A bad list does not stop the object itself from being made; just the scenery stays
        // empty.
        ASSERT_NE(world, nullptr);
        // Counted before a frame has run: the list is checked while the template is made and
        // placed, not when the copies are due.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1)
            << testing::PrintToString(log.messages);
        RunFrames(1);
        EXPECT_TRUE(world->children().empty());
    }
}

class StageLightTest : public GameFixture {
protected:
    // The level goes into the stored record before the engine starts, so that it is there when the
    // game boots.
    void BootOn(int level, std::filesystem::path assets = kAssets) {
        EngineSetup setup;
        setup.assets = std::move(assets);
        setup.stored = {{"_data", "{\"level\":" + std::to_string(level) + "}"}};
        StartEngine(setup);
        Boot();
    }
    // Looks the light up afresh on each call and needs at least one Light in the scene.
    engine::Light& Sun() { return *scene().FindObjectOfType<engine::Light>(); }
};

TEST_F(StageLightTest, EachStageIsLitByItsThemeAndStagesInARowDiffer) {
    BootOn(1);
    std::string previous;
    // Each theme is compared with the one before it in this list, so 1 to 4 and 15 to 16 are
    // neighbours in play, while 4 and 15 meet just here.
    for (int level : {1, 2, 3, 4, 15, 16}) {
        SCOPED_TRACE("level " + std::to_string(level));
        manager().SetLevel(level);
        engine::RoutineHandle build = manager().StartRoutine(manager().LoadLevel());
        // LoadLevel is a routine spread over frames. The stage's light may be read once it has
        // ended; before that the environment could still be the previous one.
        ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(build); }));
        const StageLight* light = manager().environment->GetComponent<StageLight>();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(manager().appliedTheme, light->theme);
        EXPECT_NE(light->theme, previous);
        previous = light->theme;
        engine::Light& sun = Sun();
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(sun.color()[c], light->color[c], kTolerance);
        EXPECT_NEAR(sun.intensity(), light->intensity, kTolerance);
        EXPECT_NEAR(sun.shadowStrength(), light->shadowStrength, kTolerance);
        EXPECT_NEAR(std::abs(glm::dot(sun.object().transform().rotation(), light->rotation)), 1.0f,
                    kTolerance);
        // The ambient part is kept in the engine's render settings and not on the light, so it
        // needs a check of its own.
        EXPECT_NEAR(engine().renderSettings().ambientStrength, light->ambient, kTolerance);
    }
}

TEST_F(StageLightTest, AStageWithoutALightOfItsOwnKeepsTheScenesLight) {
    EngineSetup setup;
    setup.assets = kTestData / "stages";  // its Stage1 brings no StageLight
    StartEngine(setup);
    // Made before Boot, so the light is already in the scene when the first stage is built and a
    // theme would have something to overwrite.
    engine::Light& sun = scene().CreateObject("Sun").AddComponent<engine::Light>();
    sun.SetIntensity(0.8f);
    sun.SetColor({0.9f, 0.8f, 0.7f});
    Boot();
    ASSERT_EQ(manager().builtStage, 1);
    EXPECT_EQ(manager().appliedTheme, std::nullopt);
    EXPECT_NEAR(Sun().intensity(), 0.8f, kTolerance);
    EXPECT_NEAR(Sun().color().y, 0.8f, kTolerance);
    // Compared with freshly constructed settings: a stage without a light leaves the ambient
    // strength at its default too.
    EXPECT_NEAR(engine().renderSettings().ambientStrength, engine::RenderSettings{}.ambientStrength,
                kTolerance);
}

}  // namespace
}  // namespace game::test
