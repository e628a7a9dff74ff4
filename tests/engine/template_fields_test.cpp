// How a template keeps its converted field values: values that own memory or assets are made
// once and copied into every copy, members are found wherever the component's layout puts them,
// and the assets the values hold go when the template goes, loaded or refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/resources/template.h"
#include "engine/scene/scene.h"

namespace engine::template_fields {
namespace {

using nlohmann::json;

const std::filesystem::path kData = std::filesystem::path(ROLLKICK_TEST_DATA_DIR) / "resources";

// Comes before Component in Kept's bases, so Kept's Component part is not at its start.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {1, 2, 3};
};

// A base holding one of Kept's fields.
class Titled : public Component {
public:
    ENGINE_COMPONENT(Titled, Component)
    std::string title;
};

class Kept : public Padding, public Titled {
public:
    ENGINE_COMPONENT(Kept, Titled)
    std::vector<std::string> words;
    std::shared_ptr<Template> ball;
    std::vector<std::shared_ptr<Template>> skins;
    ObjectRef marked;  // must carry a Kept
    std::string named;
    int count = 0;

    void SetName(const std::string& name) { named = name + "!"; }
};

class TemplateFieldsTest : public testing::Test {
protected:
    void SetUp() override { Describe(registry.Register<Kept>("TestKept")); }

    static TypeBuilder<Kept> Describe(TypeBuilder<Kept> type) {
        return type.Field("title", &Titled::title)
            .Field("words", &Kept::words)
            .Field("ball", &Kept::ball)
            .Field("skins", &Kept::skins)
            .ObjectField<Kept>("marked", &Kept::marked)
            .Property("named", &Kept::SetName)
            .Field("count", &Kept::count);
    }

    // A root object with one TestKept per entry of fields.
    std::shared_ptr<Template> FromFields(const std::vector<json>& fields, std::string* error) {
        json components = json::array();
        for (const json& each : fields)
            components.push_back({{"type", "TestKept"}, {"fields", each}});
        const json data = {{"name", "Root"}, {"id", "root"}, {"components", components}};
        return Template::FromJson(data, resources, error, &registry);
    }

    ComponentRegistry registry;
    Resources resources{kData};
    Scene scene{nullptr};
};

const json kEveryField = {
    {"title", "Kickoff"},
    {"words", {"left", "right", "a longer word than fits inline in a string"}},
    {"ball", "Templates/Ball"},
    {"skins", {"Templates/Ball", nullptr}},
    {"marked", {{"object", "root"}}},
    {"named", "Rolly"},
    {"count", 7},
};

TEST_F(TemplateFieldsTest, ValuesMadeOnceAreCopiedWholeIntoEveryCopy) {
    std::string error;
    auto level = FromFields({kEveryField}, &error);
    ASSERT_NE(level, nullptr) << error;
    const auto ball = resources.Load<Template>("Templates/Ball");

    Object* first = level->Instantiate(scene);
    Kept* spoiled = first->GetComponent<Kept>();
    ASSERT_NE(spoiled, nullptr);
    spoiled->words.clear();
    spoiled->title = "changed";
    spoiled->skins.clear();
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        Object* root = level->Instantiate(scene);
        const Kept* kept = root->GetComponent<Kept>();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->title, "Kickoff");
        EXPECT_EQ(kept->words, (std::vector<std::string>{
                                   "left", "right", "a longer word than fits inline in a string"}));
        EXPECT_EQ(kept->ball, ball);
        EXPECT_EQ(kept->skins, (std::vector<std::shared_ptr<Template>>{ball, nullptr}));
        EXPECT_EQ(kept->marked.get(), root);
        EXPECT_EQ(kept->named, "Rolly!");
        EXPECT_EQ(kept->count, 7);
        // The base that comes before Component is left as it was made.
        EXPECT_EQ(kept->pad[0], 1.0);
        EXPECT_EQ(kept->pad[2], 3.0);
    }
}

// The assets a template's values hold are let go with the template, and with a template that is
// refused part way through converting its values.
TEST_F(TemplateFieldsTest, AssetsHeldByValuesGoWithTheTemplate) {
    struct Case {
        const char* name;
        std::vector<json> fields;
        const char* problem;  // empty: loads
    };
    const json assets = {{"ball", "Templates/Ball"}, {"skins", {"Templates/Ball"}}};
    const Case cases[] = {
        {"loaded", {assets, assets}, ""},
        {"a later value is wrong", {assets, {{"count", "many"}}}, "expected an integer"},
        {"a later field is misspelt", {assets, {{"cuont", 1}}}, "has no field 'cuont'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<Template> ball = resources.Load<Template>("Templates/Ball");
        std::string error;
        auto level = FromFields(c.fields, &error);
        resources.ClearCache();
        if (*c.problem != '\0') {
            EXPECT_EQ(level, nullptr);
            EXPECT_NE(error.find(c.problem), std::string::npos) << error;
            EXPECT_TRUE(ball.expired());
            continue;
        }
        ASSERT_NE(level, nullptr) << error;
        Object* copy = level->Instantiate(scene);
        scene.Destroy(*copy);
        scene.FlushDestroyed();
        EXPECT_FALSE(ball.expired());
        level.reset();
        EXPECT_TRUE(ball.expired());
    }
}

// Fields are looked up before any is converted, yet the first problem in template order is the
// one reported, as when each field was looked up and converted in turn.
TEST_F(TemplateFieldsTest, FirstProblemInTemplateOrderIsReported) {
    struct Case {
        const char* name;
        std::vector<json> fields;
        const char* problem;
    };
    const Case cases[] = {
        {"wrong value, then a misspelt field",
         {{{"count", "many"}}, {{"cuont", 1}}},
         "at /components/0/fields/count: expected an integer"},
        {"misspelt field, then a wrong value",
         {{{"cuont", 1}}, {{"count", "many"}}},
         "at /components/0/fields/cuont: TestKept has no field 'cuont'"},
        {"misspelt field after a wrong value in one component",
         {{{"ball", 5}, {"cuont", 1}}},
         "at /components/0/fields/ball: expected a resource path or null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(FromFields(c.fields, &error), nullptr);
        EXPECT_EQ(error, c.problem);
    }
}

TEST_F(TemplateFieldsTest, FieldReplacedLaterLeavesLoadedTemplatesAsTheyWere) {
    TypeBuilder<Kept> type = Describe(registry.Register<Kept>("TestKept"));
    std::string error;
    auto before = FromFields({{{"title", "first"}}}, &error);
    ASSERT_NE(before, nullptr) << error;
    type.Field("title", &Kept::named);
    auto after = FromFields({{{"title", "second"}}}, &error);
    ASSERT_NE(after, nullptr) << error;

    const Kept* old = before->Instantiate(scene)->GetComponent<Kept>();
    EXPECT_EQ(old->title, "first");
    EXPECT_EQ(old->named, "");
    const Kept* renewed = after->Instantiate(scene)->GetComponent<Kept>();
    EXPECT_EQ(renewed->title, "");
    EXPECT_EQ(renewed->named, "second");
}

}  // namespace
}  // namespace engine::template_fields
