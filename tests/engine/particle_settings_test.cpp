// Particle system settings: the one check every setting passes through, from code and from data
// files, and the data-file fields themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/builtin_types.h"
#include "engine/effects/particle_system.h"
#include "engine/resources/template.h"
#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

// NaN makes every ordered comparison false, so a check written as "value < 0" would let it
// through. That is why it gets cases of its own beside the negative values.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using Edit = std::function<void(ParticleSystemDef&)>;

// One way to spoil valid settings. The edit is applied to a fresh copy of good settings, and the
// warning must contain the given text.
struct BadSetting {
    const char* name;
    Edit edit;
    const char* says;  // part of the warning
};

// Each row breaks a single rule, which is what lets the test below ask for exactly one warning per
// row. Values cast to an enumeration stand for numbers that no member has. A new rule in the
// settings check needs a row here.
const BadSetting kBadSettings[] = {
    {"duration zero", [](ParticleSystemDef& d) { d.duration = 0.0f; }, "duration"},
    {"duration NaN", [](ParticleSystemDef& d) { d.duration = kNaN; }, "duration"},
    {"negative capacity", [](ParticleSystemDef& d) { d.maxParticles = -1; }, "maxParticles"},
    {"huge capacity", [](ParticleSystemDef& d) { d.maxParticles = 2000000000; }, "maxParticles"},
    {"negative rate", [](ParticleSystemDef& d) { d.rateOverTime = -1.0f; }, "rateOverTime"},
    {"infinite rate", [](ParticleSystemDef& d) { d.rateOverTime = kInf; }, "rateOverTime"},
    {"negative burst count",
     [](ParticleSystemDef& d) {
         // The first burst is valid, so the warning has to name index 1, the one at fault.
         d.bursts = {{0.0f, 3}, {0.5f, -2}};
     },
     "bursts[1] count"},
    {"negative burst time",
     [](ParticleSystemDef& d) {
         d.bursts = {{-0.5f, 3}};
     },
     "bursts[0] time"},
    {"zero lifetime",
     [](ParticleSystemDef& d) {
         // Zero is refused as the lower end of a lifetime, while a size range of zero to zero is
         // accepted by the edge test below.
         d.startLifetime = {0.0f, 1.0f};
     },
     "startLifetime"},
    {"upside-down range",
     [](ParticleSystemDef& d) {
         d.startSpeed = {3.0f, 1.0f};
     },
     "startSpeed has min 3 above max 1"},
    {"negative size",
     [](ParticleSystemDef& d) {
         d.startSize = {-0.1f, 1.0f};
     },
     "startSize"},
    {"spin NaN",
     [](ParticleSystemDef& d) {
         // Only the upper end is bad, so a check of the minimum alone would miss it.
         d.spin = {0.0f, kNaN};
     },
     "spin"},
    {"empty colour list", [](ParticleSystemDef& d) { d.startColors.clear(); },
     "startColors is empty"},
    {"blend of three",
     [](ParticleSystemDef& d) {
         // The mode matters here: Between blends from one colour to another and so takes exactly
         // two. The three colours are valid values in themselves.
         d.startColorMode = StartColorMode::Between;
         d.startColors = {glm::vec4(1), glm::vec4(0.5f), glm::vec4(0)};
     },
     "exactly two"},
    {"colour NaN",
     [](ParticleSystemDef& d) {
         d.startColors = {{1, kNaN, 1, 1}};
     },
     "startColors[0]"},
    {"unknown shape", [](ParticleSystemDef& d) { d.shape = static_cast<EmitterShape>(9); },
     "shape"},
    {"negative radius", [](ParticleSystemDef& d) { d.radius = -1.0f; }, "radius"},
    {"cone past 180", [](ParticleSystemDef& d) { d.coneAngle = 200.0f; }, "coneAngle"},
    {"negative box",
     [](ParticleSystemDef& d) {
         // One negative side among positive ones is enough to refuse the box.
         d.boxSize = {1, -1, 1};
     },
     "boxSize"},
    {"gravity infinite", [](ParticleSystemDef& d) { d.gravity = kInf; }, "gravity"},
    {"negative drag", [](ParticleSystemDef& d) { d.drag = -0.5f; }, "drag"},
    {"unknown space", [](ParticleSystemDef& d) { d.space = static_cast<SimulationSpace>(5); },
     "space"},
    {"key past the end",
     [](ParticleSystemDef& d) {
         // Key times are fractions of a particle's life, from 0 to 1, so 1.5 lies past its end.
         d.colorOverLife = {{1.5f, glm::vec4(1)}};
     },
     "colorOverLife[0] time"},
    {"keys out of order",
     [](ParticleSystemDef& d) {
         // The times run 0, 0.8, 0.4: the third key lies before the second, so index 2 is named.
         // Equal times are allowed, as the edge test shows.
         d.sizeOverLife = {{0.0f, 1.0f}, {0.8f, 1.0f}, {0.4f, 0.0f}};
     },
     "sizeOverLife[2] time goes back"},
    {"negative key size",
     [](ParticleSystemDef& d) {
         d.sizeOverLife = {{0.5f, -1.0f}};
     },
     "sizeOverLife[0] size"},
    {"unknown look", [](ParticleSystemDef& d) { d.render.look = static_cast<ParticleLook>(7); },
     "look"},
    {"negative emissive", [](ParticleSystemDef& d) { d.render.emissive = -1.0f; }, "emissive"},
};

using ParticleSettingsTest = EngineFixture;

TEST_F(ParticleSettingsTest, EveryBadSettingIsRefusedWithOneWarningAndChangesNothing) {
    // The object's name is part of the expected warning, so a maintainer of a scene can tell which
    // system was refused.
    ParticleSystem& system = scene.CreateObject("Sparks").AddComponent<ParticleSystem>();
    ParticleSystemDef good;
    // Duration and seed are set so that the kept settings can be told from the defaults. A refusal
    // that reset the system would otherwise look like one that changed nothing.
    good.duration = 3.0f;
    good.seed = 42;
    ASSERT_TRUE(system.SetDef(good));
    for (const BadSetting& c : kBadSettings) {
        SCOPED_TRACE(c.name);
        captured.Clear();
        // Starts from the good settings again, so no fault carries over from the previous row.
        ParticleSystemDef bad = good;
        c.edit(bad);
        EXPECT_FALSE(system.SetDef(bad));
        EXPECT_EQ(system.def(), good);
        // Stops the test when the count is wrong, because the next line reads the first message.
        ASSERT_EQ(captured.messages.size(), 1u);
        const std::string& warning = captured.messages[0];
        EXPECT_EQ(captured.Warnings(), 1);
        EXPECT_NE(warning.find("effects: ParticleSystem.SetDef on 'Sparks' refused"),
                  std::string::npos)
            << warning;
        EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
    }
}

TEST_F(ParticleSettingsTest, ABadDefinitionAtCreationFallsBackToTheDefaults) {
    ParticleSystemDef bad;
    bad.maxParticles = -5;
    // There are no earlier settings to keep at creation, so refused ones are replaced by the
    // defaults and the component is still made.
    ParticleSystem& system = scene.CreateObject("Fx").AddComponent<ParticleSystem>(bad);
    EXPECT_EQ(system.def(), ParticleSystemDef{});
    EXPECT_EQ(captured.Warnings("maxParticles must not be negative"), 1);
}

TEST_F(ParticleSettingsTest, EdgeValuesAreAccepted) {
    // The counterpart of the table above: values right at a limit, or ones that look wrong but are
    // allowed. Tightening a check by mistake, such as "<" into "<=", fails here.
    const Edit edges[] = {
        [](ParticleSystemDef& d) { d.maxParticles = 0; },
        [](ParticleSystemDef& d) { d.rateOverTime = 0.0f; },
        [](ParticleSystemDef& d) {
            // A burst of no particles at the very start: both zeros are the lowest values allowed.
            d.bursts = {{0.0f, 0}};
        },
        [](ParticleSystemDef& d) {
            d.startSize = {0.0f, 0.0f};
        },
        [](ParticleSystemDef& d) {
            // Speeds may be negative; only the order counts, and -2 is below -1.
            d.startSpeed = {-2.0f, -1.0f};
        },
        [](ParticleSystemDef& d) { d.coneAngle = 180.0f; },
        [](ParticleSystemDef& d) { d.radius = 0.0f; },
        [](ParticleSystemDef& d) { d.gravity = -1.0f; },
        [](ParticleSystemDef& d) {
            // Two keys at the same time are in order, since a time may repeat but not go back.
            // Here the colour jumps at time 0.
            d.colorOverLife = {{0.0f, glm::vec4(1)}, {0.0f, glm::vec4(0)}};
        },
        [](ParticleSystemDef& d) { d.render.emissive = 3.0f; },
    };
    ParticleSystem& system = scene.CreateObject("Fx").AddComponent<ParticleSystem>();
    for (const Edit& edit : edges) {
        // Each edit works on fresh defaults, so a failure points at that one value.
        ParticleSystemDef def;
        edit(def);
        EXPECT_TRUE(system.SetDef(def));
        EXPECT_EQ(system.def(), def);
    }
    EXPECT_TRUE(captured.messages.empty());
}

class ParticleFieldsTest : public EngineFixture {
protected:
    // The type name "ParticleSystem" in the template data can be resolved only after the engine's
    // types are registered.
    void SetUp() override { RegisterEngineTypes(); }

    // A copy of a one-object template whose ParticleSystem has these fields; null when the
    // template itself is refused.
    ParticleSystem* Build(const nlohmann::json& fields) {
        // The braces build JSON: a list of name and value pairs becomes an object, and the extra
        // pair around the component makes "components" an array with one element.
        const nlohmann::json data = {
            {"name", "Fx"}, {"components", {{{"type", "ParticleSystem"}, {"fields", fields}}}}};
        std::string error;
        std::shared_ptr<Template> made = Template::FromJson(data, engine.resources(), &error);
        EXPECT_TRUE(made) << error;
        // Only a refused template ends here. A bad value in a field does not refuse the template,
        // which the test of bad field values relies on.
        if (!made) return nullptr;
        Object* copy = made->Instantiate(scene);
        return copy ? copy->GetComponent<ParticleSystem>() : nullptr;
    }
};

TEST_F(ParticleFieldsTest, EveryFieldIsRead) {
    // Covers the short forms too: a single number for a range, colours with three parts, and names
    // for the enumerations. The seed is above 2147483647, so it has to be read as an unsigned
    // number.
    const nlohmann::json fields = nlohmann::json::parse(R"({
        "duration": 1.5, "looping": false, "playOnAwake": false, "maxParticles": 80,
        "rateOverTime": 12, "bursts": [{"time": 0, "count": 40}, {"time": 0.5, "count": 5}],
        "startLifetime": [0.6, 1.0], "startSpeed": 3, "startSize": [0.1, 0.3],
        "startRotation": [0, 360], "spin": [-90, 90],
        "startColorBetween": [[1, 0.5, 0], [1, 1, 0.2, 0.5]],
        "shape": "box", "radius": 0.4, "coneAngle": 40, "boxSize": [2, 0.5, 1],
        "gravity": 0.25, "drag": 1.5, "space": "local",
        "colorOverLife": [{"time": 0, "color": [1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
        "sizeOverLife": [{"time": 0, "size": 1}, {"time": 1, "size": 0.2}],
        "seed": 4000000000, "look": "debris", "baseColor": [0.8, 0.7, 0.6], "emissive": 0.5})");
    ParticleSystemDef expected;
    expected.duration = 1.5f;
    expected.looping = false;
    expected.playOnAwake = false;
    expected.maxParticles = 80;
    expected.rateOverTime = 12.0f;
    expected.bursts = {{0.0f, 40}, {0.5f, 5}};
    expected.startLifetime = {0.6f, 1.0f};
    // A single number stands for both ends of the range, so 3 gives a fixed speed.
    expected.startSpeed = {3.0f, 3.0f};
    expected.startSize = {0.1f, 0.3f};
    expected.startRotation = {0.0f, 360.0f};
    expected.spin = {-90.0f, 90.0f};
    expected.startColorMode = StartColorMode::Between;
    // The first colour has three parts and gets alpha 1; the second brings its own 0.5.
    expected.startColors = {{1, 0.5f, 0, 1}, {1, 1, 0.2f, 0.5f}};
    expected.shape = EmitterShape::Box;
    expected.radius = 0.4f;
    expected.coneAngle = 40.0f;
    expected.boxSize = {2.0f, 0.5f, 1.0f};
    expected.gravity = 0.25f;
    expected.drag = 1.5f;
    expected.space = SimulationSpace::Local;
    expected.colorOverLife = {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}};
    expected.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.2f}};
    expected.seed = 4000000000u;
    expected.render = {ParticleLook::Debris, {0.8f, 0.7f, 0.6f, 1.0f}, 0.5f};

    ParticleSystem* system = Build(fields);
    ASSERT_NE(system, nullptr);
    // Compares the settings as a whole, so a field that is not read shows up as long as its value
    // here differs from the default.
    EXPECT_EQ(system->def(), expected);
    EXPECT_TRUE(captured.messages.empty());
    EXPECT_FALSE(system->isAlive());  // playOnAwake off
}

TEST_F(ParticleFieldsTest, AColourListPicksOneOfItsColours) {
    // The field's name selects the mode: "startColors" means one of the list, "startColorBetween"
    // a blend of two.
    ParticleSystem* system = Build({{"startColors", {{1, 0, 0}, {0, 0, 1, 0.5}}}});
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->def().startColorMode, StartColorMode::OneOf);
    EXPECT_EQ(system->def().startColors, (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0, 1, 0.5f}}));
}

TEST_F(ParticleFieldsTest, BadFieldValuesAreReportedOnceAndLeaveTheDefault) {
    struct Case {
        const char* field;
        const char* value;  // JSON
        LogLevel level;     // refused by the settings check (warning) or unreadable (error)
        const char* says;
    };
    // Warnings are for values of the right form that break a rule, errors for JSON of the wrong
    // form. "maxParticles" shows both: -3 is an integer but negative, 1.5 is no integer at all. So
    // does "shape", with an unknown name against a number.
    const Case cases[] = {
        {"maxParticles", "-3", LogLevel::Warning, "maxParticles must not be negative"},
        {"bursts", R"([{"time": 0, "count": -1}])", LogLevel::Warning, "bursts[0] count"},
        {"startColors", "[]", LogLevel::Warning, "startColors is empty"},
        {"startColorBetween", "[[1, 0, 0]]", LogLevel::Warning, "exactly two"},
        {"shape", R"("blob")", LogLevel::Warning, "ParticleSystem.shape on 'Fx' refused: unknown"},
        {"space", R"("galaxy")", LogLevel::Warning, "unknown name 'galaxy'"},
        {"look", R"("glitter")", LogLevel::Warning, "expected one of puff, spark, confetti"},
        {"colorOverLife", R"([{"time": 2, "color": [1, 1, 1]}])", LogLevel::Warning,
         "colorOverLife[0] time must be from 0 to 1"},
        {"startLifetime", "[2, 1]", LogLevel::Warning, "above max"},
        {"duration", R"("long")", LogLevel::Error, "ParticleSystem.duration: expected a number"},
        {"maxParticles", "1.5", LogLevel::Error, "expected an integer"},
        {"bursts", R"([{"time": 0}])", LogLevel::Error, "bursts: [0]: expected {\"time\""},
        {"bursts", R"([{"time": 0, "count": "many"}])", LogLevel::Error,
         "[0]: \"count\": expected an integer"},
        {"startSize", "[1, 2, 3]", LogLevel::Error, "expected a number or [min, max]"},
        {"seed", "-1", LogLevel::Error, "ParticleSystem.seed"},
        {"shape", "3", LogLevel::Error, "expected one of point, sphere"},
        {"baseColor", "[1, 1]", LogLevel::Error, "expected a colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        captured.Clear();
        // Each case makes its own 'Fx', so the one from the previous case is removed from the
        // scene first.
        DestroyAll();
        ParticleSystem* system = Build({{c.field, nlohmann::json::parse(c.value)}});
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(captured.messages.size(), 1u);
        // With exactly one message in all, this also rules out a value being reported as an error
        // and then again as a warning.
        EXPECT_EQ(captured.Count(c.level), 1);
        EXPECT_NE(captured.messages[0].find(c.says), std::string::npos) << captured.messages[0];
        // All settings are compared, not just the named field. For "startColorBetween" this means
        // that the mode has to stay at its default along with the colours.
        EXPECT_EQ(system->def(), ParticleSystemDef{});
    }
}

}  // namespace
}  // namespace engine::test
