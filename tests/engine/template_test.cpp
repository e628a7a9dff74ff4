// Object templates: loading and checking, copies with their placement, fields and references,
// and the lifecycle calls a copy gets.
#include <gtest/gtest.h>

#include "tests/support/log_capture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/resources/template.h"
#include "engine/scene/refs.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Load paths in these tests are relative to this folder and leave out the extension:
// "Prefabs/Screen" is read from Prefabs/Screen.json.
const fs::path kData = fs::path(ROLLKICK_TEST_DATA_DIR) / "resources";

// Every lifecycle call of the test components, in order.
std::vector<std::string> gCalls;

// Writes its own lifecycle calls to gCalls, so the order of calls across a whole copy can be
// compared as one list of strings. The label tells the instances apart.
class Recorder : public Component {
public:
    ENGINE_COMPONENT(Recorder, Component)
    std::string label;
    // Two recorders may point at each other, as root and a1 do in the lifecycle test, so neither
    // can rely on the other having been created first.
    Ref<Recorder> peer;

protected:
    // Reads the peer's label as well as its own, so the peer's fields must be set too: root logs
    // "create root with peer a1" before a1 has had its own create call.
    void OnCreate() override {
        // Fields are already set when the first call comes.
        gCalls.push_back("create " + label + (peer ? " with peer " + peer->label : ""));
    }
    void OnEnable() override { gCalls.push_back("enable " + label); }
    void OnDisable() override { gCalls.push_back("disable " + label); }
};

enum class Mood { Calm = 0, Sulky = 1, Angry = 2 };

// Registered through Custom with ReadLanes rather than through Field, to cover values that a
// component reads from the JSON itself.
struct Lane {
    float x = 0;
    int count = 0;
};

// Has one member for each kind of value the field tests convert: plain values, vectors and
// rotations, an enum, references, assets, lists and a custom type. A member added here also needs
// a line in RegisterTestTypes before a template can set it.
class Holder : public Component {
public:
    ENGINE_COMPONENT(Holder, Component)
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    std::string label;
    glm::vec3 offset{0.0f};
    glm::vec4 colour{0.0f};
    // All zeros on purpose, here and in tilt: the dot product with any rotation is 0, so
    // ExpectSameRotation fails if the field was never set. An identity default would let turn pass
    // unset.
    glm::quat turn{0.0f, 0.0f, 0.0f, 0.0f};
    glm::quat tilt{0.0f, 0.0f, 0.0f, 0.0f};
    Mood mood = Mood::Calm;
    ObjectRef target;
    Ref<Recorder> recorder;
    // Typed as the base class, so it can hold any kind of component; in AllFields it refers to the
    // Holder that owns it.
    Ref<Component> any;
    ObjectRef nothing;
    ObjectRef recorderObject;  // must carry a Recorder
    std::shared_ptr<Template> child;
    std::vector<int> numbers;
    std::vector<ObjectRef> targets;
    std::vector<std::shared_ptr<Template>> skins;
    std::vector<Lane> lanes;
};

// The custom reader of Holder::lanes: [{"x": number, "count": integer}, ...].
bool ReadLanes(Holder& holder, const nlohmann::json& value, const FieldContext&,
               std::string* error) {
    // Checked before the list is touched, so a value that is not an array leaves the holder's
    // lanes as they were.
    if (!value.is_array()) {
        *error = "expected an array of lanes";
        return false;
    }
    // The new value replaces the old lanes rather than adding to them. From here on a refusal
    // keeps the lanes read so far: a good lane followed by one without x leaves one lane in the
    // list.
    holder.lanes.clear();
    for (const auto& lane : value) {
        // The object check must come first, because value() throws on anything that is not an
        // object. A missing x falls back to a null JSON value, which is not a number, so absent
        // and mistyped x are refused alike.
        if (!lane.is_object() || !lane.value("x", nlohmann::json()).is_number()) {
            *error = "a lane needs a number x";
            return false;
        }
        // x is known to exist here, which the const operator[] requires. A lane without a count
        // gets 1, not the 0 that Lane itself starts with.
        holder.lanes.push_back({lane["x"].get<float>(), lane.value("count", 1)});
    }
    return true;
}

// Fills the global registry, which outlives each test. Registering a name again replaces its
// earlier type, so this can run before every test and also undoes a test that gave TestHolder to
// another type.
void RegisterTestTypes() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    registry.Register<Recorder>("TestRecorder")
        .Field("label", &Recorder::label)
        .Field("peer", &Recorder::peer);
    registry.Register<Holder>("TestHolder")
        .Field("flag", &Holder::flag)
        .Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("precise", &Holder::precise)
        .Field("label", &Holder::label)
        .Field("offset", &Holder::offset)
        .Field("colour", &Holder::colour)
        .Field("turn", &Holder::turn)
        .Field("tilt", &Holder::tilt)
        .Field("mood", &Holder::mood)
        .Field("target", &Holder::target)
        .Field("recorder", &Holder::recorder)
        .Field("any", &Holder::any)
        .Field("nothing", &Holder::nothing)
        .ObjectField<Recorder>("recorderObject", &Holder::recorderObject)
        .Field("child", &Holder::child)
        .Field("numbers", &Holder::numbers)
        .Field("targets", &Holder::targets)
        .Field("skins", &Holder::skins)
        .Custom("lanes", ReadLanes);
}

using LogCapture = test_support::LogCapture;

// Gets the expected rotation from the engine's own transform, so the tests need not repeat its
// angle order or units. The rotation is returned by value, as the scene it came from ends with the
// call.
glm::quat Euler(float x, float y, float z) {
    Scene scene;
    Object& probe = scene.CreateObject("probe");
    probe.transform().SetLocalEulerAngles({x, y, z});
    return probe.transform().localRotation();
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A quaternion and its negative are the same rotation, so the size of the dot product is compared
// with 1 and its sign is ignored. This expects unit quaternions: one of all zeros gives 0 and
// fails.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

class TemplateTest : public testing::Test {
protected:
    // Both the registry and gCalls are global, so whatever an earlier test left in them is
    // replaced or cleared here.
    void SetUp() override {
        RegisterTestTypes();
        gCalls.clear();
    }
    // Uses EXPECT because ASSERT macros only work in functions that return void. The test goes on
    // after a failed load, so callers must check the result for null before using it.
    std::shared_ptr<Template> Load(std::string_view path) {
        auto loaded = resources.Load<Template>(path);
        EXPECT_NE(loaded, nullptr) << path;
        return loaded;
    }

    // Declared before the scene so that it is destroyed after it: the copies, and the assets their
    // components hold, go first.
    Resources resources{kData};
    Scene scene{nullptr};
};

TEST_F(TemplateTest, CopyHasTheHierarchyAndLocalPlacement) {
    auto stage = Load("Templates/Stage");
    ASSERT_NE(stage, nullptr);
    // The root, its three children and the two lanes under the track: 1 + 3 + 2.
    EXPECT_EQ(stage->objectCount(), 6u);

    Object* root = stage->Instantiate(scene);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Stage");
    EXPECT_EQ(root->tag(), "Level");
    EXPECT_EQ(root->parent(), nullptr);
    ExpectNear(root->transform().localPosition(), {1, 2, 3});
    ExpectNear(root->transform().localScale(), {2, 2, 2});
    ExpectSameRotation(root->transform().localRotation(), Euler(0, 90, 0));

    ASSERT_EQ(root->childCount(), 3u);
    Object* camera = root->child(0);
    Object* track = root->child(1);
    EXPECT_EQ(camera->name(), "Camera");
    EXPECT_EQ(camera->tag(), "Untagged");
    ExpectNear(camera->transform().localPosition(), {0, 5, -10});
    ExpectSameRotation(camera->transform().localRotation(), Euler(10, 20, 30));
    ExpectNear(camera->transform().localScale(), {1, 1, 1});
    EXPECT_EQ(root->child(2)->tag(), "UI");

    EXPECT_FALSE(track->activeSelf());
    ASSERT_EQ(track->childCount(), 2u);
    EXPECT_EQ(track->child(0)->name(), "Lane0");
    EXPECT_EQ(track->child(1)->name(), "Lane1");
    // The lane's own flag is untouched by its parent. It counts as inactive in the hierarchy only
    // because the track above it is off.
    EXPECT_TRUE(track->child(0)->activeSelf());
    EXPECT_FALSE(track->child(0)->activeInHierarchy());
}

TEST_F(TemplateTest, CopyUnderAParentKeepsLocalValuesOrTakesAWorldPlacement) {
    auto stage = Load("Templates/Stage");
    ASSERT_NE(stage, nullptr);
    Object& holder = scene.CreateObject("Holder");
    // Position, rotation and scale all differ from the defaults, so a mix-up of local and world
    // values would show in at least one of the checks below.
    holder.transform().SetLocalPosition({100, 0, 0});
    holder.transform().SetLocalEulerAngles({0, 45, 0});
    holder.transform().SetLocalScale(glm::vec3(3.0f));

    Object* kept = stage->Instantiate(scene, &holder);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->parent(), &holder);
    ExpectNear(kept->transform().localPosition(), {1, 2, 3});
    ExpectNear(kept->transform().localScale(), {2, 2, 2});
    ExpectSameRotation(kept->transform().localRotation(), Euler(0, 90, 0));

    const glm::quat worldRotation = Euler(0, -30, 0);
    // The position and rotation given are in world space and replace the template's own. The scale
    // is not part of the placement: it stays the template's local 2, with no correction for the
    // parent's 3.
    Object* placed = stage->InstantiateAt(scene, &holder, {5, 6, 7}, worldRotation);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), &holder);
    ExpectNear(placed->transform().position(), {5, 6, 7});
    ExpectSameRotation(placed->transform().rotation(), worldRotation);
    ExpectNear(placed->transform().localScale(), {2, 2, 2});
    // Children keep their local placement under the moved root.
    ExpectNear(placed->child(0)->transform().localPosition(), {0, 5, -10});

    // The parent lives in the fixture's scene, not in this one. The call is refused with one
    // message, and no half-made copy may stay behind in the other scene.
    Scene other;
    LogCapture log;
    EXPECT_EQ(stage->Instantiate(other, &holder), nullptr);
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(other.ObjectCount(), 0u);
}

TEST_F(TemplateTest, FieldsAreSetFromTheirConvertedValues) {
    auto level = Load("Templates/AllFields");
    ASSERT_NE(level, nullptr);
    Object* root = level->Instantiate(scene);
    ASSERT_NE(root, nullptr);
    Holder* holder = root->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    Object* camera = root->FindChild("Camera");
    Recorder* rig = root->FindChild("Rig")->GetComponent<Recorder>();
    ASSERT_NE(rig, nullptr);

    EXPECT_TRUE(holder->flag);
    EXPECT_EQ(holder->count, -7);
    EXPECT_FLOAT_EQ(holder->speed, 2.5f);
    EXPECT_DOUBLE_EQ(holder->precise, 0.125);
    EXPECT_EQ(holder->label, "hello");
    ExpectNear(holder->offset, {1, 2, 3});
    EXPECT_EQ(holder->colour, glm::vec4(0.5f, 0.25f, 1.0f, 1.0f));
    // The identity rotation, with w given first.
    ExpectSameRotation(holder->turn, glm::quat(1, 0, 0, 0));
    ExpectSameRotation(holder->tilt, Euler(0, 90, 0));
    EXPECT_EQ(holder->mood, Mood::Angry);
    EXPECT_EQ(holder->target.get(), camera);
    EXPECT_EQ(holder->recorder.get(), rig);
    EXPECT_EQ(rig->label, "rig");
    EXPECT_EQ(holder->any.get(), holder);
    EXPECT_FALSE(holder->nothing);
    // Compared as pointers: loading the path again must give the very asset the field holds, not
    // an equal second one.
    EXPECT_EQ(holder->child, resources.Load<Template>("Templates/Ball"));
    EXPECT_EQ(holder->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(holder->targets.size(), 3u);
    EXPECT_EQ(holder->targets[0].get(), camera);
    // An empty entry keeps its place in the list, so the root is still found at index 2.
    EXPECT_FALSE(holder->targets[1]);
    EXPECT_EQ(holder->targets[2].get(), root);
    ASSERT_EQ(holder->skins.size(), 2u);
    EXPECT_EQ(holder->skins[0], holder->child);
    EXPECT_EQ(holder->skins[1], resources.Load<Template>("Templates/Stage"));
    ASSERT_EQ(holder->lanes.size(), 2u);
    EXPECT_FLOAT_EQ(holder->lanes[1].x, 1.5f);
    EXPECT_EQ(holder->lanes[1].count, 3);
    EXPECT_EQ(ComponentRegistry::Global().NameOf(*holder), "TestHolder");
}

TEST_F(TemplateTest, EachCopyRefersToItsOwnObjects) {
    auto level = Load("Templates/AllFields");
    ASSERT_NE(level, nullptr);
    Object* first = level->Instantiate(scene);
    Object* second = level->Instantiate(scene);
    Holder* firstHolder = first->GetComponent<Holder>();
    Holder* secondHolder = second->GetComponent<Holder>();

    // Both copies have objects with the same names, so the checks compare addresses. A reference
    // bound to the template or to the first copy would fail for the second.
    EXPECT_EQ(firstHolder->target.get(), first->FindChild("Camera"));
    EXPECT_EQ(secondHolder->target.get(), second->FindChild("Camera"));
    EXPECT_EQ(secondHolder->recorder.get(), second->FindChild("Rig")->GetComponent<Recorder>());
    EXPECT_EQ(secondHolder->any.get(), secondHolder);
    EXPECT_EQ(secondHolder->targets[2].get(), second);

    // Destroy only marks the object and FlushDestroyed removes it, so both are needed before
    // checking that the second copy's references do not depend on the first.
    scene.Destroy(*first);
    scene.FlushDestroyed();
    EXPECT_TRUE(secondHolder->target);
    EXPECT_TRUE(secondHolder->recorder);
}

TEST_F(TemplateTest, CustomFieldErrorIsLoggedWhenACopyIsMade) {
    // The lane has a count but no x, which ReadLanes refuses. FromJson still succeeds, because a
    // custom reader needs a component to write to and so runs only when a copy is made.
    const auto data = nlohmann::json::parse(
        R"({"name": "Root", "components": [{"type": "TestHolder", "fields": {"lanes": [{"count": 2}]}}]})");
    std::string error;
    auto broken = Template::FromJson(data, resources, &error);
    ASSERT_NE(broken, nullptr) << error;
    LogCapture log;
    Object* root = broken->Instantiate(scene);
    ASSERT_NE(root, nullptr);
    // The bad lane is the first one, so nothing was added before the reader gave up. The copy
    // itself is still made, with the rest of its contents.
    EXPECT_TRUE(root->GetComponent<Holder>()->lanes.empty());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("TestHolder.lanes"), std::string::npos) << log.messages[0];
}

// A reference whose object must carry a component: kept when it does, refused with an error
// naming the template, the holding object, the field and the object otherwise.
TEST_F(TemplateTest, ObjectReferenceToTheWrongKindOfObjectIsRefusedWhenACopyIsMade) {
    struct Case {
        const char* name;
        nlohmann::json target;
        const char* expected;  // the object the reference holds; empty for none
        bool logged;
    };
    // An explicit null is a valid value: the reference stays empty and nothing is logged, unlike
    // an object of the wrong kind, which also leaves it empty but with a message.
    const Case cases[] = {
        {"right kind", {{"object", "rec"}}, "Rec", false},
        {"wrong kind", {{"object", "cam"}}, "", true},
        {"none", nullptr, "", false},
    };
    // The template goes through a real file because the message must name its path, which FromJson
    // is not given.
    const fs::path folder = fs::temp_directory_path() / "rollkick_template_kinds";
    fs::create_directories(folder / "Prefabs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json data = {
            {"name", "Root"},
            {"components", {{{"type", "TestHolder"}, {"fields", {{"recorderObject", c.target}}}}}},
            {"children",
             {{{"name", "Rec"}, {"id", "rec"}, {"components", {{{"type", "TestRecorder"}}}}},
              {{"name", "Camera"}, {"id", "cam"}}}}};
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the load below reads it.
        std::ofstream(folder / "Prefabs/Screen.json") << data.dump();
        // A new Resources for each case: all cases use the same path, and a shared cache would
        // hand back the first case's template.
        Resources local(folder);
        auto screen = local.Load<Template>("Prefabs/Screen");
        ASSERT_NE(screen, nullptr);
        // Starts after the load, so only messages from making the copy are counted.
        LogCapture log;
        Object* root = screen->Instantiate(scene);
        ASSERT_NE(root, nullptr);
        const Object* held = root->GetComponent<Holder>()->recorderObject.get();
        EXPECT_EQ(held ? held->name() : "", c.expected);
        ASSERT_EQ(log.messages.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            for (const char* part : {"Prefabs/Screen", "TestHolder.recorderObject", "'Root'",
                                     "'Camera'", "TestRecorder"}) {
                EXPECT_NE(log.messages[0].find(part), std::string::npos) << log.messages[0];
            }
        }
    }
    fs::remove_all(folder);
}

// A template of `objects` objects (the root and its children), each with `each` components.
nlohmann::json Crowd(size_t objects, size_t each) {
    // A JSON array of `each` equal entries, empty when `each` is 0.
    const nlohmann::json components(each, {{"type", "TestRecorder"}});
    // Made an array explicitly, so that a lone root gets an empty list of children and not null.
    nlohmann::json children = nlohmann::json::array();
    // Starts at 1 because the root is one of the objects: Crowd(3, 2) gives a root and two
    // children with 6 components in all.
    for (size_t i = 1; i < objects; ++i)
        children.push_back({{"name", "Child"}, {"components", components}});
    return {{"name", "Root"}, {"components", components}, {"children", children}};
}

TEST_F(TemplateTest, SizesNoContentComesNearAreRefusedWithAClearError) {
    struct Case {
        const char* name;
        nlohmann::json data;
        const char* problem;  // empty: loads
    };
    // Each limit is tried at its edge and just past it. The last case goes over the total of
    // components while its objects stay within their limit: if the most were 100, it would have 51
    // objects with 2 components each, 102 in all, where 100 objects with one each still load.
    const Case cases[] = {
        {"the most on one object", Crowd(1, kMostComponentsPerObject), ""},
        {"one more on one object", Crowd(1, kMostComponentsPerObject + 1),
         "components on one object"},
        {"the most objects", Crowd(kMostTemplateObjects, 1), ""},
        {"one object too many", Crowd(kMostTemplateObjects + 1, 0), "objects"},
        {"too many components in all", Crowd(kMostTemplateObjects / 2 + 1, 2), "components"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto loaded = Template::FromJson(c.data, resources, &error);
        if (*c.problem == '\0') {
            EXPECT_NE(loaded, nullptr) << error;
            continue;
        }
        EXPECT_EQ(loaded, nullptr);
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_NE(error.find("more than"), std::string::npos) << error;
    }
}

// Each file fails to load with one warning that names it and says what is wrong.
TEST_F(TemplateTest, InvalidTemplatesLoadAsNoneWithOneWarning) {
    struct Case {
        const char* path;
        const char* problem;
    };
    // Each problem is a part of the message, not the whole. Where it starts with a slash it also
    // pins the place in the file; indices count from 0, so "[1]" is the second number.
    const std::vector<Case> cases = {
        {"Invalid/UnknownType",
         "/children/0/components/0: unknown component type 'NoSuchComponent'"},
        {"Invalid/UnknownField", "TestHolder has no field 'sped'"},
        {"Invalid/WrongType", "/fields/count: expected an integer"},
        {"Invalid/WrongElementType", "/fields/numbers: [1]: expected an integer"},
        {"Invalid/DanglingObject", "no object with id 'camera'"},
        {"Invalid/DanglingComponent", "no component with id 'rig'"},
        {"Invalid/WrongRefType", "refers to a TestHolder"},
        {"Invalid/MissingTemplate", "Templates/NoSuchBall"},
        {"Invalid/MissingName", "/children/0: needs a \"name\""},
        {"Invalid/BadPosition", "/position: expected an array of 3 numbers"},
        {"Invalid/UnknownKey", "unknown key 'postion'"},
        {"Invalid/DuplicateId", "id 'same' is used twice"},
        {"Invalid/BadJson", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made anew for each case, so that the count of one below covers this file alone.
        LogCapture log;
        EXPECT_EQ(resources.Load<Template>(c.path), nullptr);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find(c.path), std::string::npos) << log.messages[0];
        EXPECT_NE(log.messages[0].find(c.problem), std::string::npos) << log.messages[0];
    }
}

TEST_F(TemplateTest, TemplateThatNamesItselfFailsInsteadOfLoopingForever) {
    LogCapture log;
    EXPECT_EQ(resources.Load<Template>("Invalid/SelfReference"), nullptr);
    // Only the first message is pinned down, and it must be the one about the cycle. How many
    // follow is left open.
    ASSERT_FALSE(log.messages.empty());
    EXPECT_NE(log.messages[0].find("refers to itself"), std::string::npos) << log.messages[0];
}

// Under a frame budget a template loads in two pieces, one a Poll when each spends the budget:
// the same template as a load all at once, the same single warning for a bad one, and a file
// that names itself is still caught.
TEST_F(TemplateTest, UnderABudgetATemplateLoadsInTwoPieces) {
    double now = 0.0;
    // With a budget of 0.5 and a clock that gains 1 at each question, the budget is spent by the
    // time it is next checked, so each Poll gets through just one piece.
    resources.SetWorkClock([&now] { return now += 1.0; });  // every question: a second later
    struct Case {
        const char* path;
        bool good;
        const char* problem;
    };
    const Case cases[] = {
        {"Templates/Stage", true, ""},
        {"Invalid/UnknownKey", false, "unknown key 'postion'"},
        {"Invalid/BadJson", false, "not valid JSON"},
        {"Invalid/SelfReference", false, "refers to itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        auto request = resources.LoadAsync(c.path);
        resources.Poll(0.5);
        EXPECT_FALSE(request->done()) << "the text is read, not yet converted";
        // Holds for the bad files too: even text that is not valid JSON is reported only by the
        // second piece.
        EXPECT_TRUE(log.messages.empty());
        resources.Poll(0.5);
        ASSERT_TRUE(request->done());
        auto loaded = request->As<Template>();
        if (c.good) {
            ASSERT_NE(loaded, nullptr);
            EXPECT_TRUE(log.messages.empty());
            // A separate Resources, so that the comparison really loads the file in one go and is
            // not served from the cache.
            Resources whole{kData};
            EXPECT_EQ(loaded->objectCount(), whole.Load<Template>(c.path)->objectCount());
            EXPECT_EQ(resources.Load<Template>(c.path), loaded) << "cached";
            continue;
        }
        EXPECT_EQ(loaded, nullptr);
        ASSERT_FALSE(log.messages.empty());
        EXPECT_NE(log.messages[0].find(c.path), std::string::npos) << log.messages[0];
        EXPECT_NE(log.messages[0].find(c.problem), std::string::npos) << log.messages[0];
    }
}

TEST_F(TemplateTest, CopyGetsItsCallsParentsFirstOnceBuilt) {
    auto lifecycle = Load("Templates/Lifecycle");
    ASSERT_NE(lifecycle, nullptr);

    // Inside an outer build nothing is called until that build closes.
    scene.BeginBuild();
    // References are already bound by now, but the create and enable calls wait for EndBuild.
    Object* root = lifecycle->Instantiate(scene);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(gCalls.empty());
    scene.EndBuild();

    // Each object's calls finish before its children's begin. "off" is created but not enabled, as
    // its component is disabled, and b and b1 are absent because their branch is inactive.
    const std::vector<std::string> expected = {
        "create root with peer a1", "enable root", "create off", "create a", "enable a",
        "create a1 with peer root", "enable a1",
    };
    EXPECT_EQ(gCalls, expected);

    // Without an outer build the copy gets the same calls, after its fields are set.
    gCalls.clear();
    ASSERT_NE(lifecycle->Instantiate(scene), nullptr);
    EXPECT_EQ(gCalls, expected);

    // The inactive branch is created when it is first activated.
    gCalls.clear();
    // Taken from the first copy, whose B branch has had no calls so far.
    Object* b = root->FindChild("B");
    b->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"create b", "enable b", "create b1", "enable b1"}));

    // The disabled component keeps its flag from the template.
    std::vector<Recorder*> rootRecorders = root->GetComponents<Recorder>();
    ASSERT_EQ(rootRecorders.size(), 2u);
    // Being disabled holds back only the enable call. The component was still created, as "create
    // off" in the list above shows.
    EXPECT_FALSE(rootRecorders[1]->enabled());
    EXPECT_TRUE(rootRecorders[1]->created());
}

TEST_F(TemplateTest, ReRegisteringATypeReplacesItForLaterLoads) {
    // Gives the name TestHolder to Recorder with a label field only, so the other fields in
    // AllFields become unknown. The fixture's Resources is new for this test, so the file is
    // really converted and not taken from a cache.
    ComponentRegistry::Global().Register<Recorder>("TestHolder").Field("label", &Recorder::label);
    LogCapture log;
    EXPECT_EQ(resources.Load<Template>("Templates/AllFields"), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("TestHolder has no field"), std::string::npos);
    EXPECT_EQ(&ComponentRegistry::Global().Find("TestHolder")->type(), &TypeOf<Recorder>());
    // A Holder made directly, outside any scene: its type has lost its name to Recorder, so the
    // lookup by type gives an empty string.
    Holder holder;
    EXPECT_EQ(ComponentRegistry::Global().NameOf(holder), "");
    // Gives the name back to Holder, since the registry lives on after this test.
    RegisterTestTypes();
}

}  // namespace
}  // namespace engine
