// The game's templates refer to objects by kind: a screen controller whose canvas is some other
// object gets no canvas at all (and says so), rather than screens that take no taps.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/resources/template.h"
#include "game/ui/ui_manager.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using TemplateReferences = GameFixture;

TEST_F(TemplateReferences, TheScreenControllersCanvasMustBeACanvas) {
    struct Case {
        const char* name;
        const char* canvas;  // id of the object the field names
        bool kept;
    };
    const Case cases[] = {{"the canvas", "canvas", true}, {"the camera", "camera", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartEngine({});
        const nlohmann::json data = {
            {"name", "UI"},
            {"components",
             {{{"type", "UIManager"}, {"fields", {{"canvas", {{"object", c.canvas}}}}}}}},
            {"children",
             {{{"name", "Canvas"}, {"id", "canvas"}, {"components", {{{"type", "Canvas"}}}}},
              {{"name", "Main Camera"},
               {"id", "camera"},
               {"components", {{{"type", "Camera"}}}}}}}};
        std::string error;
        auto ui = engine::Template::FromJson(data, engine().resources(), &error);
        ASSERT_NE(ui, nullptr) << error;
        log.Clear();
        engine::Object* root = ui->Instantiate(scene());
        ASSERT_NE(root, nullptr);
        const UIManager* screens = root->GetComponent<UIManager>();
        ASSERT_NE(screens, nullptr);
        EXPECT_EQ(static_cast<bool>(screens->canvas), c.kept);
        const int refused = log.Count(engine::LogLevel::Error, "UIManager.canvas");
        EXPECT_EQ(refused, c.kept ? 0 : 1);
        if (!c.kept) {
            EXPECT_EQ(log.Count(engine::LogLevel::Error, "'Main Camera'"), 1);
        }
    }
}

}  // namespace
}  // namespace game::test
