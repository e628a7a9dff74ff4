// Animation sets: what a valid set holds, every way a set's data can be wrong (refused with the
// place named), and sets loaded from ".anim" files that templates' animators share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/app/builtin_types.h"
#include "engine/app/engine.h"
#include "engine/resources/template.h"
#include "tests/engine/animation_fixture.h"

namespace engine::test {
namespace {

// "Run" states its length and loops, while "Kick" leaves its length out and lists its events out
// of order, so one set covers both the given and the derived values.
TEST(AnimationSet, HoldsItsStatesInTheirOwnTerms) {
    auto set = MakeSet(R"({"default": "Run", "states": {
        "Run": {"loop": true, "length": 0.5, "tracks": [
            {"path": "Hips/LegL", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
            {"path": "Hips", "property": "position", "keys": [{"time": 0.25, "value": [0, 1, 0]}]},
            {"path": "Hips/LegL", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]},
        "Kick": {"next": "Run",
                 "tracks": [{"property": "position", "keys": [
                     {"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 0, 1]}]}],
                 "events": [{"time": 2, "call": "Probe.Hit", "args": ["late"]},
                            {"time": 1, "call": "Probe.Hit"}]}}})");
    // The asserts stop the test here, because the lines below dereference the set and index its
    // states with these numbers; -1 means not found.
    ASSERT_NE(set, nullptr);
    const int run = set->FindState("Run");
    const int kick = set->FindState("Kick");
    ASSERT_GE(run, 0);
    ASSERT_GE(kick, 0);
    // State names are case-sensitive.
    EXPECT_EQ(set->FindState("run"), -1);
    EXPECT_EQ(set->defaultState(), run);
    const AnimationState& running = set->states()[run];
    EXPECT_TRUE(running.loop);
    EXPECT_FLOAT_EQ(running.length, 0.5f);
    EXPECT_EQ(running.next, -1);
    const AnimationState& kicking = set->states()[kick];
    EXPECT_FALSE(kicking.loop);
    // "Kick" has its last key at 1.5 and its last event at 2, and the later of the two gives the
    // length.
    EXPECT_FLOAT_EQ(kicking.length, 2.0f);  // its last key or event
    EXPECT_EQ(kicking.next, run);
    ASSERT_EQ(kicking.events.size(), 2u);
    EXPECT_FLOAT_EQ(kicking.events[0].time, 1.0f);  // in time order
    EXPECT_TRUE(kicking.events[0].args.empty());
    EXPECT_EQ(kicking.events[1].args, std::vector<std::string>{"late"});
    // Each path once; what each state drives on each part.
    const auto& paths = set->partPaths();
    // "Hips/LegL" is named by two tracks but stored once. With "Hips" and the empty path of Kick's
    // track that makes three.
    ASSERT_EQ(paths.size(), 3u);
    // A position in partPaths() is also the index into drivenBy(state). An unknown path returns -1
    // after failing the check, so nothing is read past the end; ASSERT cannot be used here because
    // the lambda returns a value.
    auto drives = [&](int state, const std::string& path) {
        const auto at = std::find(paths.begin(), paths.end(), path);
        EXPECT_NE(at, paths.end()) << path;
        return at == paths.end() ? -1 : set->drivenBy(state)[at - paths.begin()];
    };
    // The flags of separate tracks on one part are combined: one track turns the leg and another
    // scales it.
    EXPECT_EQ(drives(run, "Hips/LegL"), AnimationSet::kDrivesRotation | AnimationSet::kDrivesScale);
    EXPECT_EQ(drives(run, "Hips"), AnimationSet::kDrivesPosition);
    // The empty path stands for the animator's own object. It is in the shared list because of
    // "Kick", so "Run" has an entry for it too, with no flags set.
    EXPECT_EQ(drives(run, ""), 0);
    EXPECT_EQ(drives(kick, ""), AnimationSet::kDrivesPosition);
    EXPECT_EQ(drives(kick, "Hips"), 0);
}

TEST(AnimationSet, BadDataIsRefusedNamingWhereAndWhy) {
    // Without the probe's operation and properties, cases that use "Probe.Hit" or "Probe.alpha" as
    // valid names would fail as unknown names and never reach the mistake they are about.
    RegisterProbe();
    // A state "S" around the given state body, or a whole set when it starts with '!'.
    auto state = [](const std::string& body) { return R"({"states": {"S": )" + body + "}}"; };
    // The helpers nest: key() fills the key list of a position track, track() puts that in the
    // track list of state "S", and state() wraps the whole set around it. A bad first key is
    // therefore reported under states/S/tracks/0/keys/0.
    auto track = [&](const std::string& body) { return state(R"({"tracks": [)" + body + "]}"); };
    auto key = [&](const std::string& body) {
        return track(R"({"property": "position", "keys": [)" + body + "]}");
    };
    // Events sit directly in the state, so their place reads states/S/events/0.
    auto event = [&](const std::string& body) { return state(R"({"events": [)" + body + "]}"); };
    // `inMessage` is only a fragment of the expected error, so the wording around it may change.
    // Cases that check a place use the path as the fragment, the others the reason.
    struct Case {
        const char* what;
        std::string data;
        const char* inMessage;
    };
    // Each entry should carry just the one mistake it names, or an earlier check may answer first.
    // Some limits are less obvious: 1e39 is a valid JSON number but exceeds the largest float,
    // about 3.4e38; states of no length that lead back to themselves would change state forever
    // within one frame; and two tracks clash when they share both part and property, here the
    // scale of the animator's own object.
    const Case cases[] = {
        {"not an object", "[]", "expected an object"},
        {"unknown key", R"({"states": {}, "speed": 1})", "unknown key 'speed'"},
        {"no states", R"({"default": "S"})", "\"states\""},
        {"states not an object", R"({"states": []})", "\"states\""},
        {"unnamed state", R"({"states": {"": {}}})", "needs a name"},
        {"state not an object", state("3"), "at states/S: expected an object"},
        {"unknown state key", state(R"({"speed": 2})"), "unknown key 'speed'"},
        {"loop not a flag", state(R"({"loop": 1})"), "at states/S/loop"},
        {"negative length", state(R"({"length": -1})"), "at states/S/length"},
        {"length as text", state(R"({"length": "2"})"), "at states/S/length"},
        {"length beyond a float", state(R"({"length": 1e39})"), "at states/S/length"},
        {"looping state of no length", state(R"({"loop": true})"), "length above 0"},
        {"key past the length", state(R"({"length": 1, "tracks": [{"property": "scale",
            "keys": [{"time": 2, "value": [1, 1, 1]}]}]})"),
         "past the state's length"},
        {"event past the length", state(R"({"length": 1, "events": [
            {"time": 1.5, "call": "Probe.Hit"}]})"),
         "past the state's length"},
        {"unknown next state", state(R"({"next": "T"})"), "no state named 'T'"},
        {"next of a loop", R"({"states": {"S": {"loop": true, "length": 1, "next": "T"},
            "T": {}}})",
         "looping state never ends"},
        {"states of no length going round", R"({"states": {"S": {"next": "T"},
            "T": {"next": "S"}}})",
         "without taking any time"},
        {"state of no length next to itself", state(R"({"next": "S"})"), "without taking any time"},
        {"unknown default", R"({"default": "T", "states": {"S": {}}})", "at default"},
        {"default not a name", R"({"default": 1, "states": {"S": {}}})", "at default"},
        {"tracks not a list", state(R"({"tracks": {}})"), "at states/S/tracks"},
        {"track not an object", track("1"), "at states/S/tracks/0: expected an object"},
        {"unknown track key", track(R"({"property": "scale", "keys": [], "curve": 1})"),
         "unknown key 'curve'"},
        {"path not text", track(R"({"path": 1, "property": "scale"})"), "tracks/0/path"},
        {"empty part name", track(R"({"path": "A//B", "property": "scale"})"), "A//B"},
        {"leading slash", track(R"({"path": "/A", "property": "scale"})"), "/A"},
        {"trailing slash", track(R"({"path": "A/", "property": "scale"})"), "A/"},
        {"no property", track(R"({"keys": []})"), "\"property\""},
        {"unknown property", track(R"({"property": "Nowhere.alpha", "keys": []})"),
         "unknown property 'Nowhere.alpha'"},
        {"no keys", track(R"({"property": "scale"})"), "\"keys\""},
        {"empty keys", track(R"({"property": "scale", "keys": []})"), "\"keys\""},
        {"two tracks for one value", track(R"({"property": "scale", "keys": [
            {"time": 0, "value": [1, 1, 1]}]}, {"property": "scale", "keys": [
            {"time": 1, "value": [2, 2, 2]}]})"),
         "at states/S/tracks/1: another track"},
        {"key not an object", key("[0, 1]"), "keys/0: expected an object"},
        {"unknown key key", key(R"({"time": 0, "value": [0, 0, 0], "tangent": 1})"),
         "unknown key 'tangent'"},
        {"key without time", key(R"({"value": [0, 0, 0]})"), "keys/0: needs a \"time\""},
        {"negative key time", key(R"({"time": -0.5, "value": [0, 0, 0]})"), "keys/0"},
        {"key times repeating", key(R"({"time": 1, "value": [0, 0, 0]},
            {"time": 1, "value": [1, 0, 0]})"),
         "keys/1: key times must increase"},
        {"key times going back", key(R"({"time": 1, "value": [0, 0, 0]},
            {"time": 0.5, "value": [1, 0, 0]})"),
         "keys/1: key times must increase"},
        {"key without value", key(R"({"time": 0})"), "needs a \"value\""},
        {"short vector", key(R"({"time": 0, "value": [0, 0]})"),
         "keys/0/value: expected [x, y, z]"},
        {"vector for a float", track(R"({"property": "Probe.alpha", "keys": [
            {"time": 0, "value": [1, 1, 1]}]})"),
         "keys/0/value: expected a number"},
        {"unknown ease", key(R"({"time": 0, "value": [0, 0, 0], "ease": "bounce"})"),
         "keys/0/ease"},
        {"event not an object", event("1"), "events/0: expected an object"},
        {"event without time", event(R"({"call": "Probe.Hit"})"), "events/0: needs a \"time\""},
        {"event without call", event(R"({"time": 0})"), "events/0: needs a \"call\""},
        {"unknown operation", event(R"({"time": 0, "call": "Probe.Hitt"})"),
         "no operation named 'Probe.Hitt'"},
        {"arguments not a list", event(R"({"time": 0, "call": "Probe.Hit", "args": "a"})"),
         "events/0/args"},
        {"argument not text", event(R"({"time": 0, "call": "Probe.Hit", "args": [1]})"),
         "events/0/args"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // The data is well-formed JSON throughout, since json::parse throws on anything else; what
        // is tested is the set's own checking. A refusal returns null and fills in the error,
        // without a partly built set.
        EXPECT_EQ(AnimationSet::FromJson(nlohmann::json::parse(c.data), &error), nullptr);
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
    }
}

const std::filesystem::path kAnimationData =
    std::filesystem::path(ROLLKICK_TEST_DATA_DIR) / "animation";

// An engine on the animation test data, with the engine's types registered.
class AnimationFileTest : public ::testing::Test {
protected:
    // Runs while the fixture's members are being built, so it is static and uses no member. The
    // types are registered here so that they are known before the engine exists and before a
    // template that names them is loaded.
    static EngineConfig Config() {
        RegisterEngineTypes();
        EngineConfig config;
        config.assetsFolder = kAnimationData;
        return config;
    }

    // Must stay above the engine: members are built in this order, so the log is already capturing
    // when the engine is constructed and outlives it.
    CapturedLog captured;
    Engine engine{Config()};
};

// Both instances and a direct load must give the very same set object, compared by pointer and not
// by content. A change made to the set through one animator would therefore show in the other.
TEST_F(AnimationFileTest, TemplatesShareOneSetLoadedFromItsFile) {
    auto rig = engine.resources().Load<Template>("Prefabs/Rig");
    ASSERT_NE(rig, nullptr);
    Object* first = rig->Instantiate(engine.scene());
    Object* second = rig->Instantiate(engine.scene());
    Animator* a = first->GetComponent<Animator>();
    Animator* b = second->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->animations, nullptr);
    EXPECT_EQ(a->animations, b->animations);
    EXPECT_EQ(a->animations, engine.resources().Load<AnimationSet>("Anims/Rig"));
    EXPECT_EQ(a->animations->path(), "Anims/Rig");
    // Sixteen frames give 15/60 = 0.25 s and not 16/60, because the first frame only starts the
    // default state and its time runs from the second.
    for (int i = 0; i < 16; ++i)
        engine.RunFrame(1.0 / 60.0);  // the default state from the first frame: 0.25 s in
    EXPECT_EQ(a->stateName(), "Bob");
    EXPECT_NEAR(first->FindChild("Body")->transform().localPosition().y, 0.5f, 1e-5f);
    EXPECT_TRUE(captured.messages.empty());
}

// Covers both kinds of failure: text that is not JSON at all, and JSON that parses but breaks a
// rule of the set. Either way the load returns null and logs a single warning holding both the
// path and the reason.
TEST_F(AnimationFileTest, ABrokenFileGivesOneWarningNamingItAndTheProblem) {
    struct Case {
        const char* path;
        const char* problem;
    };
    for (const Case& c : {Case{"Anims/Garbled", "not valid JSON"},
                          Case{"Anims/NoLength", "at states/Bob: a looping state"}}) {
        SCOPED_TRACE(c.path);
        // The log is shared by the whole test, so it is emptied for each case; otherwise the count
        // of one below would include the case before.
        captured.Clear();
        EXPECT_EQ(engine.resources().Load<AnimationSet>(c.path), nullptr);
        // An assert, because the next lines read messages[0].
        ASSERT_EQ(captured.messages.size(), 1u);
        EXPECT_NE(captured.messages[0].find(c.path), std::string::npos) << captured.messages[0];
        EXPECT_NE(captured.messages[0].find(c.problem), std::string::npos) << captured.messages[0];
    }
    // A template that names it does not load either, and says which set it wanted.
    captured.Clear();
    EXPECT_EQ(engine.resources().Load<Template>("Prefabs/GarbledRig"), nullptr);
    EXPECT_EQ(captured.Warnings("Prefabs/GarbledRig"), 1);
    // The log was cleared just before, so both warnings that name the set come from this one
    // template load, although the loop above had already tried the same set and failed.
    EXPECT_EQ(captured.Warnings("'Anims/Garbled'"), 2);
}

}  // namespace
}  // namespace engine::test
