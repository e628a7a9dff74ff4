// The game's content as it ships, seen by the renderer: every template and mesh file loads and
// draws without a warning, every part the physics knows wears a look while no look carries
// physics, the treasure display models show the skins they stand for, and in the run view the
// ball shows over the kicker's head.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/world_text.h"
#include "engine/resources/template.h"
#include "game/level/get_skin.h"
#include "game/level/player_follow.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using game::test::kAssets;

// Resource paths ("Prefabs/Stages/Stage1") of the files with this extension under a folder.
std::vector<std::string> ResourcesUnder(const std::string& folder, const std::string& extension) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / folder)) {
        if (entry.path().extension() != extension) continue;
        fs::path relative = fs::relative(entry.path(), kAssets);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Data files next to the templates that are not templates themselves.
bool IsTable(const std::string& path) {
    return path.ends_with("/Looks") || path.ends_with("/Themes");
}

std::vector<engine::Object*> Subtree(engine::Object& root) {
    std::vector<engine::Object*> all{&root};
    for (size_t i = 0; i < all.size(); ++i) {
        for (engine::Object* child : all[i]->children())
            all.push_back(child);
    }
    return all;
}

bool HasPhysics(const engine::Object& object) {
    return object.GetComponent<engine::Collider>() || object.GetComponent<engine::Rigidbody>();
}

bool WearsALook(const engine::Object& object) {
    return object.GetComponent<engine::MeshRenderer>() ||
           object.GetComponentInChildren<engine::MeshRenderer>(true);
}

class ContentTest : public game::test::GameFixture {
protected:
    void SetUp() override {
        game::test::EngineSetup setup;
        setup.width = 90;
        setup.height = 160;
        StartEngine(setup);
    }

    engine::Object* Place(const std::string& path) {
        auto made = engine().resources().Load<engine::Template>(path);
        EXPECT_NE(made, nullptr) << path;
        return made ? made->Instantiate(scene()) : nullptr;
    }
};

TEST_F(ContentTest, EveryTemplateAndMeshLoadsAndDrawsWithoutAWarning) {
    LoadScene();
    std::vector<std::string> templates = ResourcesUnder("Prefabs", ".json");
    ASSERT_GT(templates.size(), 60u);
    for (const std::string& path : templates) {
        if (IsTable(path)) continue;
        SCOPED_TRACE(path);
        log.Clear();
        engine::Object* copy = Place(path);
        ASSERT_NE(copy, nullptr);
        RunFrames(2);  // drawn: meshes resolved, fonts loaded, particles placed
        EXPECT_TRUE(log.messages.empty()) << log.messages.front();
        scene().Destroy(*copy);
        RunFrames(1);
    }
    const std::vector<std::string> meshes = ResourcesUnder("Meshes", ".obj");
    ASSERT_FALSE(meshes.empty());
    for (const std::string& path : meshes) {
        SCOPED_TRACE(path);
        std::shared_ptr<const engine::Mesh> mesh = engine::Renderer::Of(engine()).LoadMesh(path);
        ASSERT_NE(mesh, nullptr);
        // Made to sit inside a prop's unit sphere.
        float reach = 0.0f;
        for (const engine::MeshVertex& v : mesh->data().vertices)
            reach = std::max(reach, glm::length(v.position));
        EXPECT_LE(reach, 0.5f + 1e-4f);
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(ContentTest, WhatThePhysicsKnowsWearsALookAndNoLookCarriesPhysics) {
    std::vector<std::string> templates = ResourcesUnder("Prefabs/Stages", ".json");
    for (const std::string& path : ResourcesUnder("Prefabs/Skins", ".json"))
        templates.push_back(path);
    templates.push_back("Prefabs/Char/Player");
    for (const std::string& path : templates) {
        if (IsTable(path)) continue;
        SCOPED_TRACE(path);
        engine::Object* copy = Place(path);
        ASSERT_NE(copy, nullptr);
        int dressed = 0;
        for (engine::Object* object : Subtree(*copy)) {
            if (object->GetComponent<engine::MeshRenderer>()) {
                EXPECT_FALSE(HasPhysics(*object)) << object->name() << " draws and collides";
            }
            auto* collider = object->GetComponent<engine::Collider>();
            // Every solid piece and every prop shows; the kicker's and the finish's triggers are
            // drawn by their parts.
            const bool shown = collider && (!collider->isTrigger() || object->CompareTag("Props"));
            if (shown) {
                EXPECT_TRUE(WearsALook(*object)) << object->name() << " is invisible";
                ++dressed;
            }
            if (object->name() == "Label") {
                EXPECT_NE(object->GetComponent<engine::WorldText>(), nullptr);
            }
            if (object->name().ends_with("Block")) {
                EXPECT_TRUE(WearsALook(*object)) << object->name();
            }
        }
        EXPECT_GT(dressed, 0);
        scene().Destroy(*copy);
        RunFrames(1);
    }
}

TEST_F(ContentTest, TreasureModelsShowTheBallSkinsTheyStandFor) {
    LoadScene();
    game::GetSkin* display = scene().FindObjectOfType<game::GetSkin>(true);
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(display->skins.size(), 5u);
    for (size_t i = 0; i < display->skins.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Object* model = display->skins[i].get();
        ASSERT_NE(model, nullptr);
        auto* shown = model->GetComponentInChildren<engine::MeshRenderer>(true);
        ASSERT_NE(shown, nullptr);
        // Treasure index i offers ball skin i + 1.
        engine::Object* ball = Place("Prefabs/Skins/Ball" + std::to_string(i + 1));
        ASSERT_NE(ball, nullptr);
        auto* skin = ball->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(skin, nullptr);
        engine::Material expected = skin->material();
        // On show beside the win screen, not standing on the track: no shadows either way.
        expected.castShadows = expected.receiveShadows = false;
        EXPECT_EQ(shown->material(), expected);
        EXPECT_EQ(shown->shape(), skin->shape());
    }
}

TEST_F(ContentTest, EverySkinLooksDifferent) {
    std::vector<engine::Material> looks;
    for (int i = 0; i < 6; ++i) {
        engine::Object* ball = Place("Prefabs/Skins/Ball" + std::to_string(i));
        ASSERT_NE(ball, nullptr);
        auto* skin = ball->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(skin, nullptr);
        for (const engine::Material& other : looks)
            EXPECT_NE(skin->material(), other) << "skin " << i;
        looks.push_back(skin->material());
    }
}

class RunViewTest : public ContentTest {
protected:
    void SetUp() override {
        std::string why;
        gl_ = MakeGl(&why);
        if (!gl_) GTEST_SKIP() << "no headless GL here: " << why;
        game::test::EngineSetup setup;
        setup.width = 180;
        setup.height = 320;
        StartEngine(setup);
    }
    std::unique_ptr<engine::RenderBackend> gl_;
};

TEST_F(RunViewTest, TheBallShowsOverTheKickersHead) {
    Boot();
    // The purple and pink two-tone skin: no other purple in the stage or on the kicker.
    game::LevelController* level = manager().LevelController.get();
    ASSERT_NE(level, nullptr);
    level->ChangeSkin(4);
    RunFrames(5);
    // Into play as the menu's Play button goes: the run starts and the in-level display shows.
    manager().SetTutorial(false);
    manager().IsGameplay = true;
    scene().FindObjectOfType<game::PlayerFollow>()->StartRun();
    game::UIManager::Instance()->UIState(game::UISTATE::INGAME, 0.0f);
    RunFrames(90);
    engine::Image picture;
    ASSERT_TRUE(engine::Renderer::Of(engine()).Capture(*gl_, &picture));
    int ball = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto p = picture.Pixel(x, y);
            if (p[2] > p[1] + 60 && p[0] > p[1] + 40) ++ball;  // purple or pink
        }
    }
    // The ball is about a fifth of the picture wide: at least a third of it shows.
    EXPECT_GT(ball, 300) << "the kicker hides the ball";
}

}  // namespace
}  // namespace render_test
