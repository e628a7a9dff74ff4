// The asset loader: every member calls back exactly once at the end of its routine, at least a
// physics step after starting, with an instance, the template, a clip, or none; several loads
// side by side come together, in the order asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/brix.h"
#include "game/core/pre_loader.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Does nothing itself; it owns the routines under test, which end early if stopped by handle or if
// its object is destroyed.
class Host : public engine::Component {
public:
    ENGINE_COMPONENT(Host, engine::Component)
};

// What a callback saw.
struct Seen {
    // Only ever counted up, so a second callback shows as 2 instead of passing unnoticed.
    int calls = 0;
    uint64_t step = 0;
    engine::ObjectRef object;
    // Sampled during the callback, because the active flag given to Load is applied only
    // afterwards. Stays false when no object is handed over.
    bool activeInside = false;
    // Address only, for comparing identity; it keeps nothing alive and must not be dereferenced.
    // Untyped so that templates and clips share one field.
    const void* asset = nullptr;
};

class PreLoaderTest : public GameFixture {
protected:
    // The count is taken after the host is created, so the host is not mistaken for something a
    // load made.
    void SetUp() override {
        EngineSetup setup;
        setup.assets = kTestData / "loader";
        StartEngine(setup);
        host_ = &scene().CreateObject("host").AddComponent<Host>();
        objectsAtStart_ = scene().ObjectCount();
    }
    // The flag is static and outlives the fixture; left on, it would break tests that expect
    // silence, such as MissingPathIsSilentWithoutDebugLogging.
    void TearDown() override { Brix::isDebugBuild = false; }

    // Runs a load routine on the host until it ends; the physics step it started at.
    uint64_t Run(engine::Routine routine) {
        // Read before the routine starts, so the "at least one step later" checks also cover
        // whatever runs inside StartRoutine.
        const uint64_t from = steps();
        engine::RoutineHandle handle = host_->StartRoutine(std::move(routine));
        // The limit turns a routine that never ends into a failure instead of a hang. The check is
        // not fatal, so the caller's own checks still run.
        EXPECT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(handle); }, 100));
        return from;
    }
    // The callback holds `seen` by reference, so the Seen must outlive the routine. It records the
    // state at that moment, for comparison with the state after the routine has ended.
    PreLoader::ObjectCallback Record(Seen& seen) {
        return [this, &seen](engine::Object* made) {
            ++seen.calls;
            seen.step = steps();
            seen.object = made;
            seen.activeInside = made && made->activeSelf();
        };
    }
    // T appears only in the return type, so callers have to name it. As with Record, `seen` must
    // outlive the routine.
    template <class T>
    std::function<void(std::shared_ptr<T>)> RecordAsset(Seen& seen) {
        return [this, &seen](std::shared_ptr<T> asset) {
            ++seen.calls;
            seen.step = steps();
            seen.asset = asset.get();
        };
    }
    // Unsigned: if fewer objects are left than at the start, this wraps to a huge number. A test
    // that adds objects of its own must raise objectsAtStart_ before relying on it.
    size_t NewObjects() { return scene().ObjectCount() - objectsAtStart_; }

    // Not owned here. Once its object is destroyed, as in LoadDiesWithItsComponent, the pointer
    // must not be used again.
    Host* host_ = nullptr;
    size_t objectsAtStart_ = 0;
};

TEST_F(PreLoaderTest, MissingPathCallsBackWithNoneAfterAStep) {
    engine::Object& parent = scene().CreateObject("parent");
    // The parent is the test's own object; uncounted, it would make NewObjects() 1 for every case
    // below.
    ++objectsAtStart_;
    struct Case {
        const char* member;
        bool handsAsset;  // a template or clip rather than an instance
        // Builds the routine only when its case is reached, so the callback is bound to the Seen
        // of that pass.
        std::function<engine::Routine(Seen&)> start;
    };
    const std::string missing = "Nothing/Here";
    const Case cases[] = {
        {"Load", false, [&](Seen& s) { return PreLoader::Load(missing, Record(s)); }},
        {"Load parent", false,
         [&](Seen& s) { return PreLoader::Load(missing, Record(s), &parent); }},
        {"Load active", false, [&](Seen& s) { return PreLoader::Load(missing, Record(s), true); }},
        {"Load parent active", false,
         [&](Seen& s) { return PreLoader::Load(missing, Record(s), &parent, false); }},
        {"LoadRaw", true,
         [&](Seen& s) { return PreLoader::LoadRaw(missing, RecordAsset<engine::Template>(s)); }},
        {"LoadAudio", true,
         [&](Seen& s) { return PreLoader::LoadAudio(missing, RecordAsset<engine::AudioClip>(s)); }},
    };
    Brix::isDebugBuild = true;  // so the warning can be seen
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Each case expects exactly one warning; without clearing, the second member would already
        // find two.
        log.Clear();
        Seen seen;
        seen.asset = &seen;  // anything but none
        const uint64_t started = Run(c.start(seen));
        EXPECT_EQ(seen.calls, 1);
        EXPECT_GE(seen.step, started + 1);
        EXPECT_EQ(seen.object.get(), nullptr);
        // The Load cases go through Record, which never touches `asset`, so there it still holds
        // the address set above.
        if (c.handsAsset) {
            EXPECT_EQ(seen.asset, nullptr);
        }
        EXPECT_EQ(NewObjects(), 0u);
        EXPECT_EQ(log.Warnings("This Path: Nothing/Here may not be found, therefore return null"),
                  1);
    }
}

TEST_F(PreLoaderTest, MissingPathIsSilentWithoutDebugLogging) {
    // The debug flag is off here: the warning disappears, but the callback must still come.
    Seen seen;
    Run(PreLoader::Load("Nothing/Here", Record(seen)));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreLoaderTest, InactiveFlagIsAppliedAfterTheCallback) {
    engine::Object& parent = scene().CreateObject("parent");
    // Moved off the origin so that local and world placement differ: a template at x 0 ends at
    // world x 10 if its placement is local, but would stay at 0 if it were kept as world.
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    Seen seen;
    const uint64_t started = Run(PreLoader::Load("Awake", Record(seen), &parent, false));
    ASSERT_EQ(seen.calls, 1);
    EXPECT_GE(seen.step, started + 1);
    // Fatal, since the lines below dereference the object.
    ASSERT_NE(seen.object.get(), nullptr);
    // Active inside the callback but inactive once the routine is over: together the two checks
    // pin the order, callback first and flag second.
    EXPECT_TRUE(seen.activeInside);
    EXPECT_FALSE(seen.object->activeSelf());
    EXPECT_EQ(seen.object->parent(), &parent);
    // The template's placement is taken as local under the parent.
    const glm::vec3 world = seen.object->transform().position();
    EXPECT_FLOAT_EQ(world.x, 10.0f);
    EXPECT_FLOAT_EQ(world.y, 0.5f);
    EXPECT_FLOAT_EQ(world.z, 2.0f);
}

// The reverse of the test above: the template is saved inactive, the callback still sees it so,
// and the flag wakes it afterwards. With no parent given, the instance is a root object.
TEST_F(PreLoaderTest, ActiveFlagWakesATemplateSavedInactive) {
    Seen seen;
    Run(PreLoader::Load("Sleeper", Record(seen), true));
    ASSERT_NE(seen.object.get(), nullptr);
    EXPECT_FALSE(seen.activeInside);
    EXPECT_TRUE(seen.object->activeSelf());
    EXPECT_EQ(seen.object->parent(), nullptr);
}

// Without a flag the loader must leave the active state alone, so one template of each kind is
// loaded to show that it neither wakes nor puts to sleep.
TEST_F(PreLoaderTest, PlainLoadKeepsTheTemplatesOwnState) {
    Seen awake;
    Seen sleeper;
    Run(PreLoader::Load("Awake", Record(awake)));
    Run(PreLoader::Load("Sleeper", Record(sleeper)));
    ASSERT_NE(awake.object.get(), nullptr);
    ASSERT_NE(sleeper.object.get(), nullptr);
    EXPECT_TRUE(awake.object->activeSelf());
    EXPECT_FALSE(sleeper.object->activeSelf());
    EXPECT_EQ(awake.object->parent(), nullptr);
    EXPECT_FLOAT_EQ(sleeper.object->transform().position().z, 3.0f);
    EXPECT_EQ(NewObjects(), 4u);  // two objects each
}

TEST_F(PreLoaderTest, LoadRawHandsOverTheTemplateItself) {
    Seen seen;
    Run(PreLoader::LoadRaw("Awake", RecordAsset<engine::Template>(seen)));
    ASSERT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.asset, engine().resources().Load<engine::Template>("Awake").get());
    // Two nulls would satisfy the comparison above, so the address is checked on its own too.
    EXPECT_NE(seen.asset, nullptr);
    EXPECT_EQ(NewObjects(), 0u);
}

TEST_F(PreLoaderTest, AssetsOfTheWrongKindGiveNone) {
    Seen clipFromTemplate;
    Run(PreLoader::LoadAudio("Awake", RecordAsset<engine::AudioClip>(clipFromTemplate)));
    // `asset` starts out null, so it is the count that shows the callback really came.
    EXPECT_EQ(clipFromTemplate.calls, 1);
    EXPECT_EQ(clipFromTemplate.asset, nullptr);

    Seen templateFromClip;
    Run(PreLoader::LoadRaw("Beep", RecordAsset<engine::Template>(templateFromClip)));
    EXPECT_EQ(templateFromClip.asset, nullptr);

    Seen instanceFromClip;
    Run(PreLoader::Load("Beep", Record(instanceFromClip)));
    EXPECT_EQ(instanceFromClip.calls, 1);
    EXPECT_EQ(instanceFromClip.object.get(), nullptr);
    EXPECT_EQ(NewObjects(), 0u);
}

TEST_F(PreLoaderTest, LoadAudioHandsOverTheClip) {
    Seen seen;
    Run(PreLoader::LoadAudio("Beep", RecordAsset<engine::AudioClip>(seen)));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.asset, engine().resources().Load<engine::AudioClip>("Beep").get());
    EXPECT_NE(seen.asset, nullptr);
}

TEST_F(PreLoaderTest, StoppedLoadNeverCallsBack) {
    Seen seen;
    engine::RoutineHandle handle = host_->StartRoutine(PreLoader::Load("Awake", Record(seen)));
    // One frame lets the load begin without finishing; the twenty after the stop would be ample
    // for it to complete, as SeveralLoadsCompleteEachOnItsOwn shows.
    RunFrames(1);
    host_->StopRoutine(handle);
    RunFrames(20);
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(NewObjects(), 0u);
}

TEST_F(PreLoaderTest, LoadDiesWithItsComponent) {
    Seen seen;
    host_->StartRoutine(PreLoader::Load("Awake", Record(seen)));
    // The routine is never stopped by handle; losing the component that runs it has to be enough.
    scene().Destroy(host_->object());
    RunFrames(20);
    EXPECT_EQ(seen.calls, 0);
}

// Started back to back without waiting. The missing path sits in the middle, so a failed load must
// not hold up or cancel its neighbours.
TEST_F(PreLoaderTest, SeveralLoadsCompleteEachOnItsOwn) {
    Seen a;
    Seen b;
    Seen c;
    host_->StartRoutine(PreLoader::Load("Awake", Record(a)));
    host_->StartRoutine(PreLoader::Load("Nothing", Record(b)));
    host_->StartRoutine(PreLoader::LoadAudio("Beep", RecordAsset<engine::AudioClip>(c)));
    RunFrames(20);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(c.calls, 1);
    EXPECT_NE(a.object.get(), nullptr);
    EXPECT_NE(c.asset, nullptr);
}

TEST_F(PreLoaderTest, GetFindsTheFirstComponentOfAType) {
    engine::Object& object = scene().CreateObject("with host");
    Host& first = object.AddComponent<Host>();
    // A second component of the same type, so that returning the first one is a real choice.
    object.AddComponent<Host>();
    EXPECT_EQ(PreLoader::Get<Host>(&object), &first);
    // A null object gives null, as does a type the object lacks.
    EXPECT_EQ(PreLoader::Get<Host>(nullptr), nullptr);
    EXPECT_EQ(PreLoader::Get<GameManager>(&object), nullptr);
}

TEST_F(PreLoaderTest, SeveralLoadsSideBySideArriveTogetherInTheOrderAsked) {
    struct Case {
        const char* what;
        bool clips;  // LoadAudioAll rather than LoadRawAll
        std::vector<std::string> paths;
        // Matched to `paths` by index, so both lists need the same length.
        std::vector<bool> found;
    };
    // "Awake" is a template, so asked for as a clip it counts as not found, warning included. An
    // empty list must still call back once, with nothing in it.
    const Case cases[] = {
        {"templates", false, {"Sleeper", "Nothing/Here", "Awake"}, {true, false, true}},
        {"clips", true, {"Beep", "Nothing/Here", "Awake"}, {true, false, false}},  // no clip
        {"none asked", false, {}, {}},
    };
    Brix::isDebugBuild = true;  // so the warnings can be seen
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        std::vector<const void*> got;
        int calls = 0;
        // Generic because the two loaders hand over lists of different asset types. Counting calls
        // apart from assets would expose a callback made once per asset.
        auto keep = [&](const auto& loaded) {
            ++calls;
            for (const auto& asset : loaded)
                got.push_back(asset.get());
        };
        // Taken before the run, so the difference covers the whole load; the same limit of four
        // frames holds for three paths and for none.
        const uint64_t framesBefore = engine().clock().frameCount();
        if (c.clips)
            Run(PreLoader::LoadAudioAll(c.paths, keep));
        else
            Run(PreLoader::LoadRawAll(c.paths, keep));
        EXPECT_EQ(calls, 1);
        // Fatal, because the loop indexes `got` by path. A path that is not found keeps its place
        // as a null; dropping it would shift the later assets.
        ASSERT_EQ(got.size(), c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i) {
            const std::string& path = c.paths[i];
            if (!c.found[i]) {
                EXPECT_EQ(got[i], nullptr) << path;
                EXPECT_EQ(
                    log.Warnings("This Path: " + path + " may not be found, therefore return null"),
                    1);
                continue;
            }
            // The cached asset a direct load returns, in the place its path was asked for.
            const void* direct = c.clips
                                     ? static_cast<const void*>(
                                           engine().resources().Load<engine::AudioClip>(path).get())
                                     : static_cast<const void*>(
                                           engine().resources().Load<engine::Template>(path).get());
            EXPECT_EQ(got[i], direct) << path;
        }
        // Side by side: as long as one load takes, however many there are.
        EXPECT_LE(engine().clock().frameCount() - framesBefore, 4u);
    }
}

}  // namespace
}  // namespace game::test
