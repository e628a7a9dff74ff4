// Each engine owns its component types, operations and animatable properties by name: what is
// registered with one engine reaches that engine's templates, animation sets, buttons and calls
// only, while what a
// program registers in the process-wide tables reaches every engine and every cache made alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animatable.h"
#include "engine/animation/animation_set.h"
#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/template.h"
#include "engine/scene/operations.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// Stands engines side by side, registers a name with one of them and then uses it through both, so
// a rule is shown by a success and a failure. Tally serves all three kinds of table: the class as
// a registered type, Bump as an operation and level as an animatable property. Read goes through a
// template and CallBump through an operation call, so the tables are tested where they are used as
// well as by direct look-up. Nothing here takes a name back out of the Global tables, so a name
// expected to be unknown must never be registered there by another test.
class Tally : public Component {
public:
    ENGINE_COMPONENT(Tally, Component)
    int count = 0;
    float level = 0.0f;
    int Bump() { return ++count; }
};

// A second type to register under a name that already means Tally, so the component that comes out
// tells which table answered.
class OtherTally : public Component {
public:
    ENGINE_COMPONENT(OtherTally, Component)
};

// A template of one object that carries the named component type.
nlohmann::json OneComponent(const std::string& type) {
    // The type is pasted into the JSON text without escaping, so it must hold no quotes or
    // backslashes.
    return nlohmann::json::parse(R"({"name": "Thing", "components": [{"type": ")" + type +
                                 R"("}]})");
}

// Passing the engine's own resource cache is what ties the reading to that engine's component
// types. The result is null when the type is unknown, with the reason left in error.
std::shared_ptr<Template> Read(Engine& engine, const std::string& type, std::string* error) {
    return Template::FromJson(OneComponent(type), engine.resources(), error);
}

// Each call adds a fresh Tally whose count starts at 0, so a successful bump gives 1 however often
// this runs, and -1 can only mean that the call was refused.
int CallBump(Engine& engine, const char* operation = "Tables.Bump") {
    Tally& tally = engine.scene().CreateObject("Tally").AddComponent<Tally>();
    OperationResult result;
    std::string error;
    if (!engine.operations().Call(operation, engine.scene(), &tally, {}, result, error)) return -1;
    return tally.count;
}

TEST(EngineTables, ATypeRegisteredWithOneEngineIsUnknownToAnother) {
    Engine first;
    Engine second;
    first.components().Register<Tally>("TablesTally");
    std::string error;
    auto made = Read(first, "TablesTally", &error);
    ASSERT_TRUE(made) << error;
    Object* thing = made->Instantiate(first.scene());
    ASSERT_TRUE(thing);
    EXPECT_NE(thing->GetComponent<Tally>(), nullptr);
    // The name given at registration comes back, not the class name "Tally".
    EXPECT_EQ(first.components().NameOf(*thing->GetComponent<Tally>()), "TablesTally");

    EXPECT_FALSE(Read(second, "TablesTally", &error));
    EXPECT_NE(error.find("TablesTally"), std::string::npos) << error;
    // The registration must spread neither sideways to the second engine nor up into the
    // process-wide table.
    EXPECT_EQ(second.components().Find("TablesTally"), nullptr);
    EXPECT_EQ(ComponentRegistry::Global().Find("TablesTally"), nullptr);
}

TEST(EngineTables, AnOperationRegisteredWithOneEngineIsUnknownToAnother) {
    Engine first;
    Engine second;
    first.operations().RegisterMethod("Tables.Bump", &Tally::Bump);
    EXPECT_EQ(CallBump(first), 1);
    EXPECT_EQ(CallBump(second), -1);
    EXPECT_FALSE(second.operations().Has("Tables.Bump"));
    EXPECT_FALSE(Operations::Global().Has("Tables.Bump"));
    // A scene reaches its own engine's table.
    EXPECT_TRUE(Operations::Of(first.scene()).Has("Tables.Bump"));
    EXPECT_FALSE(Operations::Of(second.scene()).Has("Tables.Bump"));
    // A scene made without an engine has no table of its own and falls back to the process-wide
    // one, compared here by address.
    Scene alone;
    EXPECT_EQ(&Operations::Of(alone), &Operations::Global());
}

TEST(EngineTables, EveryEngineKnowsTheBuiltInTypesWithoutAskingTheProgram) {
    // The first engine is gone before the second is made, so the second pass shows that the
    // built-in names do not depend on the first engine ever created.
    for (int i = 0; i < 2; ++i) {
        Engine engine;
        std::string error;
        auto made = Read(engine, "Camera", &error);
        ASSERT_TRUE(made) << error;
        EXPECT_NE(made->Instantiate(engine.scene())->GetComponent<Camera>(), nullptr);
        EXPECT_TRUE(engine.operations().Has("Animator.Play"));
    }
}

TEST(EngineTables, TheProcessWideTablesStandBehindEveryEngineAndTheEnginesOwnComeFirst) {
    ComponentRegistry::Global().Register<Tally>("TablesShared");
    Operations::Global().RegisterMethod("Tables.SharedBump", &Tally::Bump);
    Engine plain;
    Engine shadowing;
    // "TablesShared" now means Tally process-wide and OtherTally in this engine.
    shadowing.components().Register<OtherTally>("TablesShared");
    std::string error;
    auto shared = Read(plain, "TablesShared", &error);
    ASSERT_TRUE(shared) << error;
    EXPECT_NE(shared->Instantiate(plain.scene())->GetComponent<Tally>(), nullptr);
    auto own = Read(shadowing, "TablesShared", &error);
    ASSERT_TRUE(own) << error;
    Object* thing = own->Instantiate(shadowing.scene());
    // Tally must be absent as well as OtherTally present: the engine's own entry replaces the
    // shared one and does not add to it.
    EXPECT_EQ(thing->GetComponent<Tally>(), nullptr);
    EXPECT_NE(thing->GetComponent<OtherTally>(), nullptr);
    EXPECT_EQ(CallBump(plain, "Tables.SharedBump"), 1);
    // Shadowing a component name leaves operations alone, so the shared one is still reached from
    // this engine.
    EXPECT_EQ(CallBump(shadowing, "Tables.SharedBump"), 1);
    // A cache made outside any engine reads with the process-wide tables.
    test_support::TempFolder folder;
    Resources alone(folder.path());
    EXPECT_EQ(&alone.components(), &ComponentRegistry::Global());
    EXPECT_TRUE(Template::FromJson(OneComponent("TablesShared"), alone, &error)) << error;
}

TEST(EngineTables, AnAnimationSetsEventsAreCheckedAgainstItsCachesEngine) {
    test_support::TempFolder folder;
    folder.Write("Sets/Bump.anim", R"({"default": "Idle", "states": {"Idle": {"tracks": [],
        "events": [{"time": 0, "call": "Tables.OnlyFirst"}]}}})");
    // Both engines read the same folder, so the same file gives different results only because
    // their tables differ.
    EngineConfig firstConfig;
    firstConfig.assetsFolder = folder.path();
    Engine first(std::move(firstConfig));
    EngineConfig secondConfig;
    secondConfig.assetsFolder = folder.path();
    Engine second(std::move(secondConfig));
    // Has to come before the load, because the names that events call are looked up while the set
    // is being read.
    first.operations().RegisterMethod("Tables.OnlyFirst", &Tally::Bump);
    EXPECT_TRUE(first.resources().Load<AnimationSet>("Sets/Bump"));
    // Capturing starts after the load that succeeds, so the single message expected below belongs
    // to the second engine's refusal.
    test_support::LogCapture log;
    EXPECT_FALSE(second.resources().Load<AnimationSet>("Sets/Bump"));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("no operation named 'Tables.OnlyFirst'"), std::string::npos)
        << log.messages[0];
}

// A float track is checked against the properties of its cache's engine, with the process-wide
// ones behind them; a set read alone knows only the process-wide ones.
TEST(EngineTables, AnAnimationSetsPropertiesAreCheckedAgainstItsCachesEngine) {
    AnimatableProperties::Global().Register<Tally>("Tables.sharedLevel", &Tally::level);
    test_support::TempFolder folder;
    // Gives a set with one state and one track, holding a single key of value 1 at time 0, so the
    // property name is the only thing that varies between the files.
    const auto setDriving = [](const std::string& property) {
        return R"({"states": {"Idle": {"tracks": [{"path": "", "property": ")" + property +
               R"(", "keys": [{"time": 0, "value": 1}]}]}}})";
    };
    folder.Write("Sets/Own.anim", setDriving("Tables.ownLevel"));
    folder.Write("Sets/Shared.anim", setDriving("Tables.sharedLevel"));
    EngineConfig firstConfig;
    firstConfig.assetsFolder = folder.path();
    Engine first(std::move(firstConfig));
    EngineConfig secondConfig;
    secondConfig.assetsFolder = folder.path();
    Engine second(std::move(secondConfig));
    first.animatables().Register<Tally>("Tables.ownLevel", &Tally::level);

    EXPECT_TRUE(first.resources().Load<AnimationSet>("Sets/Own"));
    EXPECT_TRUE(first.resources().Load<AnimationSet>("Sets/Shared"));
    EXPECT_TRUE(second.resources().Load<AnimationSet>("Sets/Shared"));
    test_support::LogCapture log;
    EXPECT_FALSE(second.resources().Load<AnimationSet>("Sets/Own"));
    // Ends the test if nothing was logged, since the next check indexes the first message.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("unknown property 'Tables.ownLevel'"), std::string::npos)
        << log.messages[0];
    std::string error;
    // No cache is passed here, so the name is refused even though the first engine is still alive
    // and knows it.
    EXPECT_FALSE(
        AnimationSet::FromJson(nlohmann::json::parse(setDriving("Tables.ownLevel")), &error));
    EXPECT_TRUE(
        AnimationSet::FromJson(nlohmann::json::parse(setDriving("Tables.sharedLevel")), &error))
        << error;
}

}  // namespace
}  // namespace engine
