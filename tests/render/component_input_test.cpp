// The renderer's components from data files and from code: good values are taken, and every bad
// one (unknown mesh, pattern or shading names, bad colours, numbers out of range) is refused with
// exactly one warning while the component keeps what it had.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/builtin_types.h"
#include "engine/render/light.h"
#include "engine/resources/template.h"
#include "tests/render/render_fixture.h"

namespace render_test {
namespace {

using nlohmann::json;

// Each test feeds a component either through a template built from JSON (Load) or through its
// setters, then reads it back through its getters and counts what the log caught. Load runs no
// frame, so the warnings counted after it come from parsing and instantiating, not from drawing.
class ComponentInputTest : public RenderTest {
protected:
    // Type names must be registered before Load can turn a string such as "Light" into a
    // component. This runs again for every test in the same process, so registering has to bear
    // repetition.
    void SetUp() override {
        engine::RegisterEngineTypes();
        RenderTest::SetUp();
    }

    // A one-object template with the component and its fields, placed in the scene.
    engine::Object& Load(const std::string& type, const json& fields) {
        // In nlohmann's brace lists, a list whose entries are all pairs starting with a string
        // becomes an object. json::array spells out that "components" is a list, here with one
        // entry.
        const json data = {{"name", "Thing"},
                           {"components", json::array({{{"type", type}, {"fields", fields}}})}};
        std::string error;
        auto made = engine::Template::FromJson(data, engine().resources(), &error);
        EXPECT_NE(made, nullptr) << error;
        return *made->Instantiate(scene());
    }
};

// The material fields are compared as one whole Material that starts from the defaults, so a field
// missed by the parser shows up as a difference.
TEST_F(ComponentInputTest, GoodFieldsAreAllTaken) {
    engine::Object& object = Load("MeshRenderer", json::parse(R"({
        "mesh": "Capsule",
        "material": {"color": "#ff8000", "secondColor": [0, 0.5, 1], "pattern": "Dots",
                     "patternScale": 6, "gloss": 0.8, "metallic": 0.5, "emission": [1, 1, 0],
                     "emissionStrength": 2, "shading": "Flat", "castShadows": false,
                     "receiveShadows": false}})"));
    const auto* renderer = object.GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->shape(), engine::MeshShape::Capsule);
    engine::Material expected;
    // Two hex digits per channel, divided by 255: ff is 255 and gives 1, 80 is 128 and gives about
    // 0.502, 00 gives 0.
    expected.color = {1.0f, 128.0f / 255.0f, 0.0f};
    expected.secondColor = {0, 0.5f, 1};
    expected.pattern = engine::Pattern::Dots;
    expected.patternScale = 6;
    expected.gloss = 0.8f;
    expected.metallic = 0.5f;
    expected.emission = {1, 1, 0};
    expected.emissionStrength = 2;
    expected.shading = engine::Shading::Flat;
    expected.castShadows = false;
    expected.receiveShadows = false;
    EXPECT_EQ(renderer->material(), expected);

    // This "type" is a field of the light itself; the component's type name is the first argument,
    // which Load puts one level higher.
    engine::Object& sun = Load("Light", json::parse(R"({"type": "Directional",
        "color": [1, 0.9, 0.8], "intensity": 0.7, "shadows": false, "shadowStrength": 0.4})"));
    const auto* light = sun.GetComponent<engine::Light>();
    ASSERT_NE(light, nullptr);
    // glm compares vectors exactly, so 0.9 read from JSON must end up as the same float as 0.9f.
    EXPECT_EQ(light->color(), glm::vec3(1, 0.9f, 0.8f));
    EXPECT_FLOAT_EQ(light->intensity(), 0.7f);
    EXPECT_FALSE(light->shadows());
    EXPECT_FLOAT_EQ(light->shadowStrength(), 0.4f);
    // gtest evaluates the streamed text only when the check fails, so front() is never called on
    // an empty log.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(ComponentInputTest, EachBadValueIsRefusedWithOneWarning) {
    struct Case {
        const char* type;
        const char* fields;
        const char* warning;
    };
    // Each row spoils a single field, which is why exactly one warning can be expected. Near
    // misses matter most: "sphere" differs from a real name only in case, "#12345" is one digit
    // short, "#gg0000" has the right length but no hex digits, and a number is no substitute for a
    // bool in "shadows".
    const Case cases[] = {
        {"MeshRenderer", R"({"mesh": "Pyramid"})", "unknown mesh 'Pyramid'"},
        {"MeshRenderer", R"({"mesh": "sphere"})", "unknown mesh 'sphere'"},
        {"MeshRenderer", R"({"mesh": 3})", "MeshRenderer.mesh refused"},
        {"MeshRenderer", R"({"mesh": "../../etc/passwd"})", "resource path '../../etc/passwd'"},
        {"MeshRenderer", R"({"material": {"pattern": "Zigzag"}})", "material.pattern"},
        {"MeshRenderer", R"({"material": {"shading": "Toon"}})", "material.shading"},
        {"MeshRenderer", R"({"material": {"color": [1.2, 0, 0]}})", "0..1"},
        {"MeshRenderer", R"({"material": {"color": [-0.1, 0, 0]}})", "0..1"},
        {"MeshRenderer", R"({"material": {"color": [1, 0]}})", "[r, g, b]"},
        {"MeshRenderer", R"({"material": {"color": [1, "0", 0]}})", "[r, g, b]"},
        {"MeshRenderer", R"({"material": {"color": "#12345"}})", "#rrggbb"},
        {"MeshRenderer", R"({"material": {"color": "#gg0000"}})", "#rrggbb"},
        {"MeshRenderer", R"({"material": {"color": "red"}})", "#rrggbb"},
        {"MeshRenderer", R"({"material": {"secondColor": [0, 0, 2]}})", "secondColor"},
        {"MeshRenderer", R"({"material": {"emission": [0, 0, 0, 1]}})", "emission"},
        {"MeshRenderer", R"({"material": {"gloss": 2}})", "material.gloss"},
        {"MeshRenderer", R"({"material": {"metallic": -1}})", "material.metallic"},
        {"MeshRenderer", R"({"material": {"patternScale": 0}})", "material.patternScale"},
        {"MeshRenderer", R"({"material": {"emissionStrength": -3}})", "emissionStrength"},
        {"MeshRenderer", R"({"material": {"castShadows": "yes"}})", "castShadows"},
        {"MeshRenderer", R"({"material": {"sparkle": 1}})", "unknown material field"},
        {"MeshRenderer", R"({"material": 5})", "expected an object"},
        {"Light", R"({"type": "Spot"})", "Light.type"},
        {"Light", R"({"color": [0, -1, 0]})", "Light.color"},
        {"Light", R"({"color": "#00ff0"})", "Light.color"},
        {"Light", R"({"intensity": -1})", "Light.intensity"},
        {"Light", R"({"intensity": "bright"})", "Light.intensity"},
        {"Light", R"({"shadowStrength": 1.5})", "Light.shadowStrength"},
        {"Light", R"({"shadows": 1})", "Light.shadows"},
    };
    const engine::Material defaultMaterial;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        // The counts below cover the whole log, so without clearing, the second row would already
        // see two warnings.
        log.Clear();
        engine::Object& object = Load(c.type, json::parse(c.fields));
        EXPECT_EQ(log.Warnings(), 1);
        // Together with the total above, this proves that the only warning is the expected one.
        EXPECT_EQ(log.Warnings(c.warning), 1) << (log.messages.empty() ? "" : log.messages[0]);
        EXPECT_EQ(log.Errors(), 0);
        // A row loads one component type, so one of these two lookups gives null and its block is
        // skipped.
        if (const auto* renderer = object.GetComponent<engine::MeshRenderer>()) {
            EXPECT_EQ(renderer->shape(), engine::MeshShape::Box);
            EXPECT_EQ(renderer->material(), defaultMaterial);
        }
        if (const auto* light = object.GetComponent<engine::Light>()) {
            EXPECT_EQ(light->color(), engine::Light::kDefaultColor);
            EXPECT_FLOAT_EQ(light->intensity(), engine::Light::kDefaultIntensity);
            EXPECT_TRUE(light->shadows());
            EXPECT_FLOAT_EQ(light->shadowStrength(), engine::Light::kDefaultShadowStrength);
        }
    }
}

// "gloss" lies between the two good keys both in the text and in the sorted order nlohmann keeps,
// so a reader that gave up at the first bad key would lose "pattern".
TEST_F(ComponentInputTest, AMaterialKeepsItsGoodKeysWhenOneIsBad) {
    engine::Object& object =
        Load("MeshRenderer", json::parse(R"({"material": {"color": [0, 1, 0], "gloss": 7,
                                                          "pattern": "Checks"}})"));
    const engine::Material& material = object.GetComponent<engine::MeshRenderer>()->material();
    EXPECT_EQ(material.color, glm::vec3(0, 1, 0));
    EXPECT_EQ(material.pattern, engine::Pattern::Checks);
    EXPECT_FLOAT_EQ(material.gloss, engine::Material{}.gloss);
    EXPECT_EQ(log.Warnings(), 1);
}

// Unlike the JSON path, which drops only the bad key, SetMaterial takes or refuses the material as
// a whole.
TEST_F(ComponentInputTest, SettersRefuseBadValuesWithOneWarning) {
    const float nan = std::nanf("");
    engine::MeshRenderer& ball = Place(engine::MeshShape::Sphere, {}, glm::vec3(1), {1, 0, 0});
    const engine::Material before = ball.material();
    struct Case {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so the NaN is handed in
        // as an argument.
        void (*change)(engine::Material&, float nan);
    };
    // NaN is tried separately because every ordered comparison with it is false: a test such as
    // "below 0 or above 1" would let it through.
    const Case cases[] = {
        {"gloss NaN", [](engine::Material& m, float n) { m.gloss = n; }},
        {"colour infinite", [](engine::Material& m, float) { m.color.g = INFINITY; }},
        {"emission NaN", [](engine::Material& m, float n) { m.emission.b = n; }},
        {"pattern out of range",
         [](engine::Material& m, float) { m.pattern = engine::Pattern(9); }},
        {"shading out of range",
         [](engine::Material& m, float) { m.shading = engine::Shading(4); }},
        {"pattern scale negative", [](engine::Material& m, float) { m.patternScale = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        // A fresh copy each round keeps one case's bad value out of the next.
        engine::Material changed = before;
        c.change(changed, nan);
        EXPECT_FALSE(ball.SetMaterial(changed));
        EXPECT_EQ(log.Warnings(), 1);
        EXPECT_EQ(ball.material(), before);
    }
    // Zero, negative, NaN, too large and infinite: after each refusal the scale must still be 1.
    for (float scale : {0.0f, -1.0f, nan, 2.5f, INFINITY}) {
        SCOPED_TRACE(scale);
        log.Clear();
        renderer().SetRenderScale(scale);
        EXPECT_EQ(log.Warnings("SetRenderScale"), 1);
        EXPECT_FLOAT_EQ(renderer().renderScale(), 1.0f);
    }
    // A good value is still taken after the refusals, and the render size follows it: 36 by 64 at
    // a quarter gives 9 by 16.
    renderer().SetRenderScale(0.25f);
    EXPECT_FLOAT_EQ(renderer().renderScale(), 0.25f);
    EXPECT_EQ(renderer().renderWidth(), 9);
    EXPECT_EQ(renderer().renderHeight(), 16);
}

}  // namespace
}  // namespace render_test
