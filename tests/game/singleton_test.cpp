// Single-instance components: finding the one in the scene, making one when there is none,
// and giving none for good once an instance has been destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/component_registry.h"
#include "game/core/singleton_component.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Exists just for these tests, so a test decides how many instances there are and when they come
// and go. Its instance state is kept per type and lasts until a new engine starts, which is why
// the tests below lean on the fixture's engine being fresh.
class Solo : public SingletonComponent<Solo> {
public:
    ENGINE_COMPONENT(Solo, engine::Component)
    static constexpr const char* kTypeName = "Solo";
    // Set by OnCreate alone, so it shows whether the hooks ran: true on an accepted instance,
    // false on a refused one.
    bool created = false;

protected:
    void OnCreate() override { created = true; }
};

using SingletonTest = GameFixture;

TEST_F(SingletonTest, MakesExactlyOneNamedObjectWhenNoneExists) {
    Solo* first = Solo::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name(), "(singleton) Solo");
    EXPECT_TRUE(first->object().survivesSceneChange());
    EXPECT_EQ(Solo::Instance(), first);
    // A count of 1 after two calls to Instance() shows that the second call found the first object
    // and did not add another.
    EXPECT_EQ(scene().ObjectCount(), 1u);
    RunFrames(2);
    EXPECT_EQ(Solo::Instance(), first);
    EXPECT_EQ(scene().ObjectCount(), 1u);
}

TEST_F(SingletonTest, FindsTheOneInTheSceneWithoutMarkingIt) {
    LoadScene();
    // Counted before the first call to Instance(), so an object made by the lookup would show up
    // as a difference at the end.
    const size_t objects = scene().ObjectCount();
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->object().name(), "GameManager");
    EXPECT_FALSE(manager->object().survivesSceneChange());
    EXPECT_EQ(scene().ObjectCount(), objects);
}

TEST_F(SingletonTest, InactiveInstanceIsNotFound) {
    engine::Object& sleeping = scene().CreateObject("sleeping");
    sleeping.AddComponent<Solo>();
    // Put to sleep before the first lookup. Instance() then passes it over and makes an object of
    // its own, as if the scene held none.
    sleeping.SetActive(false);
    Solo* found = Solo::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(&found->object(), &sleeping);
    EXPECT_EQ(found->object().name(), "(singleton) Solo");
}

// The ways a second instance arrives: added to a live object, or built with a template.
TEST_F(SingletonTest, ASecondInstanceIsRefusedWithAnErrorAndTheFirstStays) {
    // Solo is registered here by the test itself, and the registry is handed to FromJson so that
    // the type name in the template below can be resolved.
    engine::ComponentRegistry registry;
    registry.Register<Solo>("Solo");
    // Holds two Solos, one on the root and one on the child, so both must be refused when a first
    // instance already lives. The innermost braces make an object and the pair around them a list
    // of one, which is the shape "components" and "children" need.
    const nlohmann::json prop = {
        {"name", "Prop"},
        {"components", {{{"type", "Solo"}}}},
        {"children", {{{"name", "Inner"}, {"components", {{{"type", "Solo"}}}}}}}};
    struct Case {
        const char* name;
        std::function<Solo*(engine::Scene&)> addSecond;
    };
    const std::vector<Case> cases = {
        {"added to a live object",
         [](engine::Scene& scene) { return &scene.CreateObject("two").AddComponent<Solo>(); }},
        {"built with a template",
         [&](engine::Scene& scene) {
             std::string error;
             auto copy = engine::Template::FromJson(prop, engine().resources(), &error, &registry);
             EXPECT_NE(copy, nullptr) << error;
             // A null result also counts as a refusal in the loop below; a template that failed to
             // parse is reported by the check above.
             return copy ? copy->Instantiate(scene)->GetComponent<Solo>() : nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case clears the scene and the singleton state. The cases get the
        // scene as an argument at call time because this call comes after they were built.
        StartEngine({});
        Solo& first = scene().CreateObject("one").AddComponent<Solo>();
        // Cleared once the first instance stands, so messages[0] below comes from adding the
        // second.
        log.Clear();
        const Solo* second = c.addSecond(scene());
        EXPECT_TRUE(!second || second->destroyPending());  // refused at once
        EXPECT_EQ(Solo::Instance(), &first);
        ASSERT_FALSE(log.messages.empty());
        EXPECT_NE(log.messages[0].find("Solo"), std::string::npos) << log.messages[0];
        RunFrames(2);
        // The frames have carried out the pending destruction, so the first must be the sole Solo
        // left, also after the template that brought two.
        EXPECT_EQ(scene().FindObjectsOfType<Solo>(true), std::vector<Solo*>{&first});
        EXPECT_EQ(Solo::Instance(), &first);
        EXPECT_TRUE(first.created);
    }
}

TEST_F(SingletonTest, ARefusedInstanceGetsNoHooks) {
    Solo& first = scene().CreateObject("one").AddComponent<Solo>();
    Solo& second = scene().CreateObject("two").AddComponent<Solo>();
    // No frame runs in this test: the hook of the first and the refusal of the second are both
    // settled by the time AddComponent returns.
    EXPECT_TRUE(first.created);
    EXPECT_FALSE(second.created);
    EXPECT_TRUE(second.destroyPending());
}

// A level holding a copy is rebuilt: the copy goes, and the one instance is still handed out.
TEST_F(SingletonTest, RemovingAnInstanceThatWasNeverHandedOutChangesNothing) {
    // Handed out before the level exists, so the level's copy is the refused one. Its removal must
    // not count as the end of the real instance, or Instance() would give null from then on.
    Solo* handedOut = Solo::Instance();
    ASSERT_NE(handedOut, nullptr);
    engine::Object& level = scene().CreateObject("level");
    level.AddComponent<Solo>();
    scene().Destroy(level);
    RunFrames(1);
    EXPECT_EQ(Solo::Instance(), handedOut);
}

TEST_F(SingletonTest, AStageWithItsOwnGameManagerLeavesTheScenesOneInCharge) {
    LoadScene();
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    std::string error;
    auto stage =
        engine::Template::FromJson({{"name", "Stage"}, {"components", {{{"type", "GameManager"}}}}},
                                   engine().resources(), &error);
    ASSERT_NE(stage, nullptr) << error;
    engine::Object* built = stage->Instantiate(scene());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "GameManager"), 1);
    // Lets the refused component go first, on its own; the object that carried it is destroyed in
    // a later frame, so both removals are tried against the instance in charge.
    RunFrames(1);
    scene().Destroy(*built);  // the next level replaces it
    RunFrames(1);
    EXPECT_EQ(GameManager::Instance(), manager);
}

TEST_F(SingletonTest, AfterDestructionGivesNoneAndMakesNothing) {
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    scene().Destroy(made->object());
    RunFrames(1);  // destruction happens at the end of the frame
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 0u);
    // Not even a fresh instance placed afterwards is handed out.
    scene().CreateObject("late").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST_F(SingletonTest, EachTypeKeepsItsOwnState) {
    Solo* solo = Solo::Instance();
    scene().Destroy(solo->object());
    RunFrames(1);
    ASSERT_EQ(Solo::Instance(), nullptr);
    // Solo is already spent here, and a state shared between the types would make this null. No
    // scene was loaded, so the manager is made on the spot and carries the "(singleton)" name.
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->object().name(), "(singleton) GameManager");
}

TEST_F(SingletonTest, ANewEngineStartsAfresh) {
    scene().Destroy(Solo::Instance()->object());
    RunFrames(1);
    ASSERT_EQ(Solo::Instance(), nullptr);
    // The spent state belongs to the engine's run: the same call that gave null just above makes
    // an instance again after this.
    StartEngine({});
    EXPECT_NE(Solo::Instance(), nullptr);
}

}  // namespace
}  // namespace game::test
