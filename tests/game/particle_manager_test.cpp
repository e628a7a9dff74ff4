// The effect spawner: when a requested effect appears and goes, the four ways of placing it,
// two requests at once, missing or wrong resources, parents and effects destroyed by others,
// effects under the level root across a level build, and the call by name.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/effects/particle_system.h"
#include "engine/scene/operations.h"
#include "game/level/particle_manager.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scenario_script.h"

namespace game::test {
namespace {

// Fine frames, so times are measured to the millisecond.
constexpr double kFineFrame = 0.001;

// Tests the spawner against a small set of test assets. SetUp records how many objects and
// routines exist before any request, and the tests compare against those two baselines to tell
// whether an effect left anything behind and whether the spawner has finished.
class ParticleManagerTest : public GameFixture {
protected:
    void SetUp() override {
        EngineSetup setup;
        setup.assets = kTestData / "effects";
        StartEngine(setup);
        // Away from the origin on purpose: a copy that keeps its template's placement under this
        // parent ends up at another world position than one placed in world space.
        parent_ = &scene().CreateObject("Parent");
        parent_->transform().SetPosition({10.0f, 0.0f, 0.0f});
        spawner_ = ParticleManager::Instance();
        ASSERT_NE(spawner_, nullptr);
        // Counted after the parent is made, so it is part of the baseline and only what the
        // requests add shows up as a difference.
        objectsAtStart_ = scene().ObjectCount();
        routinesAtStart_ = engine().routines().Count();
    }

    // Every object named `name`, wherever it is.
    std::vector<engine::Object*> AllNamed(const std::string& name) {
        std::vector<engine::Object*> found;
        std::function<void(engine::Object*)> visit = [&](engine::Object* at) {
            // An object already marked for destruction counts as gone, although it stays in the
            // scene until it is really removed. Tests that go on to count objects therefore run
            // one more frame first.
            if (at->name() == name && !at->destroyPending()) found.push_back(at);
            for (engine::Object* child : at->children())
                visit(child);
        };
        for (engine::Object* root : scene().Roots())
            visit(root);
        return found;
    }
    // Runs fine frames until a copy of Spot exists; the physics steps that took.
    uint64_t RunUntilPlaced() {
        // Counts physics steps rather than frames. A copy left from an earlier request would end
        // the wait at once with 0, so tests that loop must remove theirs before the next round.
        const uint64_t from = steps();
        EXPECT_TRUE(RunFine([&] { return !AllNamed("Spot").empty(); }, 1000));
        return steps() - from;
    }
    // The condition is checked before each frame and once more after the last. One that already
    // holds runs no frame, and one met by the very last frame still counts. With 1 ms frames,
    // maxFrames is also the limit in milliseconds.
    bool RunFine(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            engine().RunFrame(kFineFrame);
        }
        return condition();
    }
    // Idle means the routine count is back at its baseline, so a request that is still loading or
    // waiting to remove its effect keeps this false.
    bool SpawnerIdle() { return engine().routines().Count() == routinesAtStart_; }

    engine::Object* parent_ = nullptr;
    ParticleManager* spawner_ = nullptr;
    size_t objectsAtStart_ = 0;
    size_t routinesAtStart_ = 0;
};

TEST_F(ParticleManagerTest, ATimedEffectLivesItsTimePlusOnePhysicsStep) {
    // The last two times are no longer than a single fine frame, which shows that the extra
    // physics step is added even when the requested time is next to nothing.
    for (float time : {1.5f, 0.25f, 0.001f, 1e-6f}) {
        SCOPED_TRACE(time);
        spawner_->StartParticle("Spot", glm::vec3(1.0f, 2.0f, 3.0f), time);
        const uint64_t steps = RunUntilPlaced();
        // One step, the load, and at least one step inside the load.
        EXPECT_GE(steps, 2u);
        EXPECT_LE(steps, 4u);
        // A reference rather than a plain pointer, because it turns false once the object is
        // destroyed, which is what the wait below looks for.
        const engine::ObjectRef effect = AllNamed("Spot").front();
        EXPECT_EQ(effect->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
        const double placedAt = engine().clock().time();
        ASSERT_TRUE(RunFine([&] { return !effect; }, 3000));
        const double lived = engine().clock().time() - placedAt;
        // The step is 0.02 s, so a time of 0.25 must last from 0.27 to 0.272 s. The tiny allowance
        // below absorbs rounding, and the two frames above cover noticing the start and the end
        // only at frame boundaries.
        EXPECT_GE(lived, time + 0.02 - 1e-6);
        EXPECT_LE(lived, time + 0.02 + 2 * kFineFrame);
        EXPECT_TRUE(SpawnerIdle());
    }
}

TEST_F(ParticleManagerTest, TimeZeroKeepsTheEffect) {
    spawner_->StartParticle("Spot", glm::vec3(0.0f), 0.0f);
    RunUntilPlaced();
    const engine::ObjectRef effect = AllNamed("Spot").front();
    RunFrames(600);
    EXPECT_TRUE(effect);
    // The routine has to end even though the effect stays; a kept effect must not leave a routine
    // waiting behind it.
    EXPECT_TRUE(SpawnerIdle());
}

TEST_F(ParticleManagerTest, EachVariantPlacesItsCopy) {
    const glm::vec3 pos{4.0f, 5.0f, 6.0f};
    const glm::quat rot = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    // The turn the template itself carries, expected wherever the request gives no rotation of its
    // own.
    const glm::quat templateTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        std::function<void(ParticleManager&, engine::Object*)> start;
        bool underParent;
        glm::vec3 position;
        glm::quat rotation;
    };
    // Each case asks for time 0, so the copy stays until the test removes it. A given position is
    // in world space even under a parent: the first case expects (4, 5, 6) although the parent
    // stands at x = 10. Without a position, the template's (1, 2, 3) is taken as local, which
    // gives (11, 2, 3).
    const Case cases[] = {
        {"position, parent",
         [&](ParticleManager& m, engine::Object* p) { m.StartParticle("Spot", pos, 0.0f, p); },
         true, pos, templateTurn},
        {"position, no parent given",
         [&](ParticleManager& m, engine::Object*) { m.StartParticle("Spot", pos, 0.0f, nullptr); },
         false, pos, templateTurn},
        {"position",
         [&](ParticleManager& m, engine::Object*) { m.StartParticle("Spot", pos, 0.0f); }, false,
         pos, templateTurn},
        {"position and rotation",
         [&](ParticleManager& m, engine::Object*) { m.StartParticle("Spot", pos, rot, 0.0f); },
         false, pos, rot},
        {"template placement under parent",
         [&](ParticleManager& m, engine::Object* p) { m.StartParticle("Spot", 0.0f, p); }, true,
         glm::vec3(11.0f, 2.0f, 3.0f), templateTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(*spawner_, parent_);
        RunUntilPlaced();
        std::vector<engine::Object*> made = AllNamed("Spot");
        ASSERT_EQ(made.size(), 1u);
        engine::Object& effect = *made.front();
        EXPECT_EQ(effect.parent(), c.underParent ? parent_ : nullptr);
        EXPECT_LT(glm::length(effect.transform().position() - c.position), 1e-5f);
        // A quaternion and its negative describe the same rotation, so the dot product's sign is
        // dropped. A value close to 1 means that the two turns match.
        EXPECT_GT(std::fabs(glm::dot(effect.transform().rotation(), c.rotation)), 1.0f - 1e-5f);
        EXPECT_EQ(effect.childCount(), 1u);
        // Removed, with a frame to carry that out, so the next case waits for its own copy instead
        // of finding this one.
        scene().Destroy(effect);
        RunFrames(1);
    }
}

TEST_F(ParticleManagerTest, TwoRequestsInOneFrameGiveTwoObjects) {
    spawner_->StartParticle("Spot", glm::vec3(-2.0f, 2.0f, 0.0f), 0.5f);
    spawner_->StartParticle("Spot", glm::vec3(2.0f, 2.0f, 0.0f), 0.5f);
    ASSERT_TRUE(RunFine([&] { return AllNamed("Spot").size() == 2; }, 1000));
    std::vector<engine::Object*> made = AllNamed("Spot");
    EXPECT_NE(made[0]->id(), made[1]->id());
    // The two x positions are -2 and 2, so their sum is 0 whichever copy is found first. Two
    // copies at the same place would give -4 or 4.
    EXPECT_EQ(made[0]->transform().position().x + made[1]->transform().position().x, 0.0f);
    EXPECT_EQ(scene().ObjectCount(), objectsAtStart_ + 4);  // two objects each
    ASSERT_TRUE(RunFine([&] { return AllNamed("Spot").empty(); }, 1000));
    RunFrames(1);
    EXPECT_EQ(scene().ObjectCount(), objectsAtStart_);
}

TEST_F(ParticleManagerTest, MissingOrNonTemplateResourceEndsWithoutAnEffect) {
    struct Case {
        const char* name;
        int warnings;  // a name that would leave the effects folder is refused by the loader
    };
    // The last name leads back to the real Spot if its path is followed, yet it must be refused.
    // Were it accepted, a second Spot would appear and the object count below would be 2 too high.
    const Case cases[] = {{"Nothing", 0}, {"Tone", 0}, {"", 1}, {"../VFX/Spot", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the warnings counted below belong to this name alone.
        log.Clear();
        spawner_->StartParticle(c.name, glm::vec3(0.0f), 0.5f);
        spawner_->StartParticle("Spot", glm::vec3(0.0f), 0.0f);  // unaffected
        RunUntilPlaced();
        ASSERT_TRUE(RunUntil([&] { return SpawnerIdle(); }, 100));
        // Just the good request's copy, which is a root and one child.
        EXPECT_EQ(scene().ObjectCount(), objectsAtStart_ + 2);
        EXPECT_EQ(log.Warnings(), c.warnings);
        EXPECT_EQ(log.Errors(), 0);
        for (engine::Object* spot : AllNamed("Spot"))
            scene().Destroy(*spot);
        RunFrames(1);
    }
}

TEST_F(ParticleManagerTest, AParentDestroyedBeforeTheCopyIsMadeGetsNone) {
    engine::Object& doomed = scene().CreateObject("Doomed");
    // A null parent means the scene root, so the spawner has to tell a parent that was given and
    // has since been destroyed from one that was never given.
    spawner_->StartParticle("Spot", glm::vec3(0.0f), 0.0f, &doomed);
    scene().Destroy(doomed);
    ASSERT_TRUE(RunUntil([&] { return SpawnerIdle(); }, 100));
    RunFrames(1);
    // Not at the scene root either, where it would stay for good.
    EXPECT_TRUE(AllNamed("Spot").empty());
    EXPECT_EQ(scene().ObjectCount(), objectsAtStart_);
    EXPECT_TRUE(log.messages.empty());

    // The same when the parent goes while the template is loading.
    engine::Object& late = scene().CreateObject("Late");
    // Set only inside the callback, so it also proves that the callback ran: a lost parent is
    // reported as null rather than passed over in silence.
    bool handedNone = false;
    spawner_->StartRoutine(spawner_->LoadParticle(
        "Prefabs/VFX/Spot", [&](engine::Object* made) { handedNone = made == nullptr; }, &late));
    scene().Destroy(late);
    ASSERT_TRUE(RunUntil([&] { return SpawnerIdle(); }, 100));
    EXPECT_TRUE(handedNone);
    EXPECT_TRUE(AllNamed("Spot").empty());
}

TEST_F(ParticleManagerTest, LoadParticleHandsOverTheCopyOrNone) {
    struct Case {
        const char* path;
        bool made;
    };
    for (const Case& c : {Case{"Prefabs/VFX/Spot", true}, Case{"Prefabs/VFX/Tone", false},
                          Case{"Prefabs/VFX/Nothing", false}}) {
        SCOPED_TRACE(c.path);
        // Counted rather than flagged, so a callback that runs twice fails as well as one that
        // never runs.
        int calls = 0;
        engine::ObjectRef seen;
        const uint64_t from = steps();
        engine::RoutineHandle load = spawner_->StartRoutine(spawner_->LoadParticle(
            c.path,
            [&](engine::Object* made) {
                ++calls;
                seen = made;
            },
            parent_));
        // Even a finished load waits for a physics step before it hands over.
        EXPECT_EQ(calls, 0);
        ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(load); }, 100));
        EXPECT_EQ(calls, 1);
        // Holds for the failing paths too: a missing resource is reported no sooner than a good
        // one.
        EXPECT_GE(steps() - from, 1u);
        EXPECT_EQ(static_cast<bool>(seen), c.made);
        if (seen) {
            EXPECT_EQ(seen->parent(), parent_);
            // The template's own placement is kept as local to the parent; in world space this
            // copy stands at x = 11.
            EXPECT_EQ(seen->transform().localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
            scene().Destroy(*seen.get());
        }
    }
}

TEST_F(ParticleManagerTest, AnEffectDestroyedByOthersFirstIsLeftAlone) {
    // Long enough that the effect can be destroyed from outside while the routine is still waiting
    // to remove it.
    spawner_->StartParticle("Spot", glm::vec3(0.0f), 0.3f);
    RunUntilPlaced();
    scene().Destroy(*AllNamed("Spot").front());
    RunFrames(1);
    // Its slot may be reused: the late removal must not touch the newcomer.
    const engine::ObjectRef newcomer = &scene().CreateObject("Newcomer");
    // Waits until the routine is over, so its removal step has had its turn before the newcomer is
    // checked.
    ASSERT_TRUE(RunUntil([&] { return SpawnerIdle(); }, 100));
    RunFrames(1);
    EXPECT_TRUE(newcomer);
    EXPECT_TRUE(log.messages.empty());
}

// Real effects in a built level.
class LevelEffectsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Boot();
    }
    engine::Object& LevelRoot() { return manager().LevelController->object(); }
    // Searches below `under`, or the whole scene when that is null. Gives null if nothing by that
    // name turns up within 100 frames, so callers check the result first.
    engine::Object* RunUntilNamed(const std::string& name, engine::Object* under) {
        engine::Object* found = nullptr;
        RunUntil(
            [&] {
                found = under ? under->FindChild(name) : scene().FindByName(name);
                return found != nullptr;
            },
            100);
        return found;
    }
};

TEST_F(LevelEffectsTest, AnEffectUnderTheLevelRootGoesWithTheNextBuildEvenWhilePlaying) {
    // With time 0 the spawner never removes this effect itself, so its end can only come from the
    // level build.
    ParticleManager::Instance()->StartParticle("Confetti", glm::vec3(2.0f, 2.0f, 5.0f), 0.0f,
                                               &LevelRoot());
    const engine::ObjectRef confetti = RunUntilNamed("Confetti", &LevelRoot());
    ASSERT_TRUE(confetti);
    RunFrames(10);
    auto* system = confetti->GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(system, nullptr);
    // Makes sure particles are alive when the build starts; otherwise the test would only cover an
    // effect that had already run out.
    EXPECT_GT(system->particleCount(), 0u);

    GameManager& gm = manager();
    engine::RoutineHandle build = gm.StartRoutine(gm.LoadLevel());
    ASSERT_TRUE(RunUntil([&] { return !engine().routines().IsRunning(build); }));
    EXPECT_FALSE(confetti);
    EXPECT_EQ(scene().FindByName("Confetti"), nullptr);
}

TEST_F(LevelEffectsTest, TwoConfettiBurstsAtOnceAreTwoDifferentEffects) {
    engine::Object& root = LevelRoot();
    ParticleManager* spawner = ParticleManager::Instance();
    spawner->StartParticle("Confetti", glm::vec3(-2.0f, 2.5f, 40.0f), 0.0f, &root);
    spawner->StartParticle("Confetti", glm::vec3(2.0f, 2.5f, 40.0f), 0.0f, &root);
    RunFrames(20);
    std::vector<engine::ParticleSystem*> systems;
    for (engine::Object* child : root.children()) {
        if (child->name() == "Confetti") {
            systems.push_back(child->GetComponentInChildren<engine::ParticleSystem>());
        }
    }
    ASSERT_EQ(systems.size(), 2u);
    ASSERT_GT(systems[0]->particleCount(), 0u);
    // Equal counts show that the randomness lies in where particles go, not in how many there are,
    // and make particle 0 a fair one to compare in both.
    ASSERT_EQ(systems[0]->particleCount(), systems[1]->particleCount());
    // Each burst draws its own random numbers: the same particle sits elsewhere in each.
    const glm::vec3 offsetA = systems[0]->particles()[0].position - glm::vec3(-2.0f, 2.5f, 40.0f);
    const glm::vec3 offsetB = systems[1]->particles()[0].position - glm::vec3(2.0f, 2.5f, 40.0f);
    // The offsets are taken from each burst's own starting point. Compared directly, the positions
    // would differ by the 4 units between the bursts even if both drew the same numbers.
    EXPECT_GT(glm::length(offsetA - offsetB), 1e-3f);
}

TEST_F(LevelEffectsTest, TheSceneRootCallByNameKeepsTheEffect) {
    engine::OperationResult result;
    std::string error;
    // The arguments are the effect's name, then x, y and z, then the time: position (0, 1, 5) and
    // time 0, which keeps the effect. This form names no parent, so the copy goes to the scene
    // root.
    const std::vector<std::string> args = {"Confetti", "0", "1", "5", "0"};
    ASSERT_TRUE(engine::Operations::Global().Call("ParticleManager.StartParticle", scene(), nullptr,
                                                  args, result, error))
        << error;
    const engine::ObjectRef confetti = RunUntilNamed("Confetti", nullptr);
    ASSERT_TRUE(confetti);
    EXPECT_EQ(confetti->parent(), nullptr);
    EXPECT_EQ(confetti->transform().position(), glm::vec3(0.0f, 1.0f, 5.0f));
    RunFrames(600);
    EXPECT_TRUE(confetti);
}

TEST(ParticleManagerScenario, ARunnerScriptStartsAKeptEffect) {
    // The same call by name, made from a script. The three dumps show the scene before the
    // request, soon after it, and once the burst is over.
    const ScriptRun run = RunScenarioScript(
        // The game's start-up (it loads the screens) is over before the first dump.
        "wait 3\ndump\n"
        "call ParticleManager.StartParticle Confetti 0 1 5 0\nframes 10\ndump\n"
        "wait 6\ndump\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json>& dumps = run.dumps;
    ASSERT_EQ(dumps.size(), 3u);
    // The effect's root and its particle system's object, kept after the confetti ran out.
    EXPECT_EQ(dumps[1]["objects"].get<int>(), dumps[0]["objects"].get<int>() + 2);
    // An unchanged count after the long wait shows that neither object of the kept effect was
    // removed when its particles ended.
    EXPECT_EQ(dumps[2]["objects"], dumps[1]["objects"]);
    for (const nlohmann::json& dump : dumps)
        EXPECT_TRUE(dump["log"].empty()) << dump["log"];
}

}  // namespace
}  // namespace game::test
