// The four effect templates as the game ships them: they load cleanly, stop emitting by
// themselves, the timed ones are over well before the game removes them, and the confetti is
// colourful, lasts a few seconds and drifts down slowly.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/effects/particle_system.h"
#include "engine/resources/template.h"
#include "game/core/const.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using engine::ParticleLook;
using engine::ParticleSystem;

// Loads each effect template by name, places a copy in the live scene and steps frames while
// reading the particle systems' settings, particle counts and positions. Place supplies the
// systems, RunFor turns seconds into the nearest whole number of frames, and AnyAlive tells
// whether an effect is still showing. Elapsed time adds up across the RunFor calls of a case, so
// changing one wait shifts the later checks.
class EffectContentTest : public GameFixture {
protected:
    // A copy of the effect at the scene root, with its particle systems.
    std::vector<ParticleSystem*> Place(const std::string& name) {
        // A missing template is recorded as a failure and gives an empty list instead of a null
        // dereference, so the caller goes on and has to cope with no systems.
        auto effect = engine().resources().Load<engine::Template>(Const::PARTICLE_PATH + name);
        EXPECT_TRUE(effect) << name;
        if (!effect) return {};
        engine::Object* copy = effect->Instantiate(scene());
        return copy->GetComponentsInChildren<ParticleSystem>();
    }
    // Runs whole frames for `seconds`.
    void RunFor(double seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5)); }

    // One living system keeps the whole effect alive; an empty list counts as over.
    static bool AnyAlive(const std::vector<ParticleSystem*>& systems) {
        for (const ParticleSystem* system : systems) {
            if (system->isAlive()) return true;
        }
        return false;
    }
    static size_t Count(const std::vector<ParticleSystem*>& systems) {
        size_t count = 0;
        for (const ParticleSystem* system : systems)
            count += system->particleCount();
        return count;
    }
};

TEST_F(EffectContentTest, EveryEffectLoadsCleanlyAndEmitsOnceByItself) {
    for (const char* name : {"Object_Stick", "Wall_Hit", "Confetti", "Confetti_Wall"}) {
        SCOPED_TRACE(name);
        const std::vector<ParticleSystem*> systems = Place(name);
        ASSERT_FALSE(systems.empty());
        // Together these two settings make an effect start without a call and stop without one.
        for (const ParticleSystem* system : systems) {
            EXPECT_FALSE(system->def().looping);
            EXPECT_TRUE(system->def().playOnAwake);
        }
        RunFrames(2);
        for (const ParticleSystem* system : systems)
            EXPECT_GT(system->particleCount(), 0u) << system->object().name();
    }
    // The message is streamed only when the check fails, so front() is not reached on an empty
    // log. The log covers all four effects, not just the last.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(EffectContentTest, TimedEffectsAreOverWellBeforeTheyAreRemoved) {
    struct Case {
        const char* name;
        std::set<ParticleLook> looks;
    };
    const Case cases[] = {{"Object_Stick", {ParticleLook::Spark, ParticleLook::Puff}},
                          {"Wall_Hit", {ParticleLook::Puff, ParticleLook::Debris}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ParticleSystem*> systems = Place(c.name);
        // A set, so several systems sharing a look count once, while a missing or additional look
        // fails the comparison.
        std::set<ParticleLook> looks;
        for (const ParticleSystem* system : systems)
            looks.insert(system->renderHints().look);
        EXPECT_EQ(looks, c.looks);
        RunFor(0.3);
        EXPECT_TRUE(AnyAlive(systems));
        // The game removes them 1.5 s after placing them.
        RunFor(0.9);
        // 0.3 s and 0.9 s make 1.2 s since placing, which leaves 0.3 s to spare before the
        // removal.
        EXPECT_FALSE(AnyAlive(systems));
    }
}

TEST_F(EffectContentTest, ConfettiIsColourfulLastsAFewSecondsAndFallsSlowly) {
    struct Case {
        const char* name;
        double lastsAtLeast;
    };
    // Zero marks the first pass, which has nothing to compare with; the larger Confetti must
    // therefore stay ahead of Confetti_Wall in the list.
    size_t previousBurst = 0;
    for (const Case& c : {Case{"Confetti", 3.0}, Case{"Confetti_Wall", 1.8}}) {
        SCOPED_TRACE(c.name);
        const std::vector<ParticleSystem*> systems = Place(c.name);
        ASSERT_EQ(systems.size(), 1u);
        const ParticleSystem& confetti = *systems[0];
        EXPECT_EQ(confetti.renderHints().look, ParticleLook::Confetti);
        RunFrames(1);
        // Distinct colours are counted by exact red, green and blue, leaving alpha out so that
        // fading cannot add to the count.
        std::set<std::tuple<float, float, float>> colours;
        for (const engine::Particle& p : confetti.particles())
            colours.insert({p.color.r, p.color.g, p.color.b});
        EXPECT_GE(colours.size(), 6u);
        // The wall's burst is the smaller one.
        if (previousBurst > 0) {
            EXPECT_LT(confetti.particleCount(), previousBurst);
        }
        previousBurst = confetti.particleCount();

        RunFor(1.5);
        EXPECT_FALSE(confetti.isEmitting());
        // Stops the test here if nothing is left, since the mean speed below divides by this
        // number of particles.
        ASSERT_GT(confetti.particleCount(), 0u);
        // Past the top of the burst: drifting down, slowly.
        const std::vector<engine::Particle> before(confetti.particles().begin(),
                                                   confetti.particles().end());
        RunFor(0.25);
        // The positions are paired by index, which only works if no particle died or appeared in
        // between; a changed count would mix up particles or read past the end.
        ASSERT_EQ(confetti.particleCount(), before.size());
        float drop = 0.0f;
        for (size_t i = 0; i < before.size(); ++i)
            drop += before[i].position.y - confetti.particles()[i].position.y;
        // Mean fall per particle divided by the time it took: the bounds of 0.5 and 3 units per
        // second mean an average drop between 0.125 and 0.75 units in the quarter second.
        const float speed = drop / static_cast<float>(before.size()) / 0.25f;
        EXPECT_GT(speed, 0.5f);
        EXPECT_LT(speed, 3.0f);

        // 1.5 s and 0.25 s have already passed, so Confetti waits 1.25 s more to reach 3.0 s and
        // Confetti_Wall only 0.05 s, three frames, to reach 1.8 s.
        RunFor(c.lastsAtLeast - 1.75);
        EXPECT_TRUE(confetti.isAlive());
        // Sets the upper limit: gone by about 6 s for Confetti and 4.8 s for Confetti_Wall.
        RunFor(3.0);
        EXPECT_FALSE(confetti.isAlive());
    }
}

}  // namespace
}  // namespace game::test
