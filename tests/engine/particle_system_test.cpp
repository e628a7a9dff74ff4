// Particle systems on the frame loop: emission counts over time at any frame rate, lifetimes,
// motion against closed forms, colour and size over life, shapes, spaces, seeding, the capacity
// limit, the time scale, stop and clear, looping, and systems that go away mid-play.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/effects/effects_system.h"
#include "engine/effects/particle_system.h"
#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

// Held as a positive magnitude, so the tests supply the downward sign themselves: a def with
// gravity 1 accelerates particles by -kG along y.
constexpr float kG = 9.81f;

// A system that emits nothing by itself, keeps particles for long and leaves them where they
// start: each test turns on what it looks at.
ParticleSystemDef Quiet() {
    ParticleSystemDef def;
    // The longest run that relies on this value is the rate test's 40 frames of 0.25 s, which is
    // exactly 10 s. A longer run would outlast the cycle and emission would stop.
    def.duration = 10.0f;
    def.looping = false;
    def.rateOverTime = 0.0f;
    // Longer than the runs here, so unless a test shortens it no particle dies and the particle
    // count equals the number emitted so far.
    def.startLifetime = {100.0f, 100.0f};
    def.startSpeed = {0.0f, 0.0f};
    def.shape = EmitterShape::Point;
    return def;
}

// One particle straight up the emitter's axis at `speed`, at the start of the first frame.
ParticleSystemDef OneUp(float speed) {
    ParticleSystemDef def = Quiet();
    // A burst at time 0 gives the particle an age equal to the time run, which lets tests compare
    // positions with formulas in t.
    def.bursts = {{0.0f, 1}};
    def.startSpeed = {speed, speed};
    def.shape = EmitterShape::Cone;
    // Zero angle and zero radius leave nothing to chance: the particle starts exactly at the
    // emitter and leaves exactly along its +y axis.
    def.coneAngle = 0.0f;
    def.radius = 0.0f;
    return def;
}

// Each test builds systems with Make, advances them with RunFor and reads the live records, taking
// a Copy where it must compare with an earlier state. Simulation happens inside the engine's
// frames, so a new system has no particles until a frame has run.
class ParticleTest : public EngineFixture {
protected:
    // The object is placed before the component is added, so the first emission already sees its
    // position. The returned reference is good only until the object or component is destroyed, so
    // tests that call DestroyAll in a loop make a new system afterwards.
    ParticleSystem& Make(const ParticleSystemDef& def, glm::vec3 at = glm::vec3(0.0f),
                         Object* parent = nullptr) {
        Object& object = scene.CreateObject("Effect", parent);
        object.transform().SetPosition(at);
        return object.AddComponent<ParticleSystem>(def);
    }
    // Whole frames of `frame` seconds covering `seconds` of game time.
    void RunFor(double seconds, double frame = kFrame) {
        // Rounding matters because 0.3 / 0.1 is 2.9999999999999996 in doubles, and a plain cast
        // would run two frames instead of three. A span that is not a whole number of frames goes
        // to the nearest count.
        Frames(static_cast<int>(std::lround(seconds / frame)), frame);
    }
    // A snapshot is needed because particles() shows the live records, which later frames change.
    std::vector<Particle> Copy(const ParticleSystem& system) {
        return {system.particles().begin(), system.particles().end()};
    }
};

// Bit for bit: the records are plain floats.
bool Identical(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    // Sizes are compared first so that memcmp cannot read past the shorter vector, and the empty
    // case returns early because data() may then be null. This is stricter than comparing floats
    // with ==, as 0.0 and -0.0 count as different.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Particle)) == 0);
}

TEST_F(ParticleTest, BurstsFireOnceEachAtTheirTimesAtAnyFrameRate) {
    ParticleSystemDef def = Quiet();
    def.duration = 2.0f;
    // If the burst at 2.0 did fire, the final count would be 115 instead of 15.
    def.bursts = {{0.0f, 5}, {0.5f, 7}, {1.2f, 3}, {2.0f, 100}};  // the last is past the end
    struct Check {
        double at;
        size_t count;
    };
    // Counts are running totals, since nothing dies: 5, then 5 + 7 = 12, then 12 + 3 = 15. Each
    // check lies at least 0.2 s after the nearest burst, so even 0.1 s frames have passed it.
    const Check checks[] = {{0.3, 5}, {0.9, 12}, {1.6, 15}, {3.0, 15}};
    for (double frame : {1.0 / 60.0, 1.0 / 30.0, 1.0 / 20.0, 0.1}) {
        SCOPED_TRACE(frame);
        DestroyAll();
        ParticleSystem& system = Make(def);
        double now = 0.0;
        for (const Check& check : checks) {
            // Runs only the gap since the previous check; the whole time of each check would add
            // up to far too much.
            RunFor(check.at - now, frame);
            now = check.at;
            EXPECT_EQ(system.particleCount(), check.count) << "at " << check.at;
        }
        // The cycle ended at 2.0 s while its 15 particles are still alive, so emitting and having
        // particles are separate states.
        EXPECT_FALSE(system.isEmitting());
    }
}

TEST_F(ParticleTest, RateEmitsItsShareOfTheElapsedTimeAtAnyFrameRate) {
    ParticleSystemDef def = Quiet();
    // At 60 frames a second this is about 0.12 of a particle per frame, so the system has to carry
    // the fraction from frame to frame to emit at all.
    def.rateOverTime = 7.3f;
    for (double frame : {1.0 / 60.0, 1.0 / 30.0, 0.05, 0.25}) {
        SCOPED_TRACE(frame);
        DestroyAll();
        ParticleSystem& system = Make(def);
        double elapsed = 0.0;
        for (int i = 0; i < 40; ++i) {
            Frames(1, frame);
            elapsed += frame;
            // For example, three frames of 0.25 s owe 7.3 * 0.75 = 5.475, so 5 particles must
            // exist.
            const double owed = 7.3 * elapsed;
            // At a whole number, rounding in the summed time decides whether the next particle is
            // already out. With these frames that happens at the last step of 0.25 s, where 7.3 *
            // 10 = 73.
            if (std::fabs(owed - std::round(owed)) < 1e-4) continue;  // on the edge of one more
            EXPECT_EQ(system.particleCount(), static_cast<size_t>(std::floor(owed)))
                << "after " << elapsed << " s";
        }
    }
}

TEST_F(ParticleTest, FrameRateDoesNotChangeWhereParticlesAre) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 20}};
    // At 0.1 s a frame covers three births, 1/30 s apart. Positions can match the fine run only if
    // each particle is moved from its own moment of birth and not from the edge of the frame.
    def.rateOverTime = 30.0f;
    def.shape = EmitterShape::Sphere;
    def.startSpeed = {1.0f, 4.0f};
    def.gravity = 0.7f;
    def.drag = 1.5f;
    def.spin = {-90.0f, 90.0f};
    std::vector<Particle> fine, coarse;
    for (auto [frame, out] : {std::pair{1.0 / 60.0, &fine}, std::pair{0.1, &coarse}}) {
        // A fresh engine for each rate gives both runs the same seed and the same order of
        // creation, so particle i draws the same random values in both.
        Engine host;
        Object& object = host.scene().CreateObject("Effect");
        ParticleSystem& system = object.AddComponent<ParticleSystem>(def);
        for (int i = 0; i < static_cast<int>(std::lround(1.2 / frame)); ++i)
            host.RunFrame(frame);
        *out = Copy(system);
    }
    ASSERT_EQ(fine.size(), coarse.size());
    // The burst gives 20 and the rate gives 30 * 1.2 = 36. The sizes are asserted first because
    // the loop below indexes both vectors with one index.
    ASSERT_EQ(fine.size(), 20u + 36u);
    for (size_t i = 0; i < fine.size(); ++i) {
        SCOPED_TRACE(i);
        // A tolerance and not equality, because 72 small steps and 12 large ones round
        // differently.
        EXPECT_LT(glm::length(fine[i].position - coarse[i].position), 1e-4f);
        EXPECT_NEAR(fine[i].rotation, coarse[i].rotation, 1e-4f);
    }
}

TEST_F(ParticleTest, ParticlesLiveExactlyTheirLifetime) {
    ParticleSystemDef def = Quiet();
    // Emission ends early, so from then on isAlive() depends on the particles alone.
    def.duration = 0.1f;
    def.bursts = {{0.0f, 10}};
    def.startLifetime = {0.5f, 0.5f};
    ParticleSystem& system = Make(def);
    // The two checks bracket the lifetime of 0.5 s: at 0.45 s all ten are alive, at 0.55 s none
    // is.
    RunFor(0.45);
    EXPECT_EQ(system.particleCount(), 10u);
    EXPECT_TRUE(system.isAlive());
    RunFor(0.1);
    EXPECT_EQ(system.particleCount(), 0u);
    EXPECT_FALSE(system.isAlive());
}

TEST_F(ParticleTest, LifetimesAreDrawnFromTheirRange) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 200}};
    def.startLifetime = {0.2f, 1.0f};
    ParticleSystem& system = Make(def);
    size_t previous = 200;
    // The bound lies halfway between steps, so the rounding error summed into t cannot add or drop
    // a pass; the loop runs ten times and ends at 1.0 s.
    for (double t = 0.1; t < 1.05; t += 0.1) {
        RunFor(0.1);
        const size_t now = system.particleCount();
        EXPECT_LE(now, previous);
        // Evenly spread: about (1 - t) / 0.8 of them are still alive.
        if (t > 0.2) {
            // At t = 0.6 the share is 0.4 / 0.8 = 0.5, so about 100 of 200, give or take 24. The
            // first two passes are left out because nothing dies before 0.2 s and the formula
            // would give more than 1.
            EXPECT_NEAR(double(now) / 200.0, (1.0 - t) / 0.8, 0.12) << "at " << t;
        }
        previous = now;
    }
    EXPECT_EQ(system.particleCount(), 0u);
}

TEST_F(ParticleTest, MotionFollowsTheClosedFormsForGravityAndDrag) {
    struct Case {
        float gravity;
        float drag;
    };
    const float v0 = 6.0f;
    // The cases cover no forces, each force alone, both together, and negative gravity, which
    // makes the particle rise.
    for (const Case& c :
         {Case{0, 0}, Case{1, 0}, Case{0, 2}, Case{0.5f, 1.5f}, Case{-0.2f, 0.3f}}) {
        // The coarse frame catches simple stepwise integration: under full gravity without drag
        // its error after 1.5 s would be near 0.5 * 9.81 * 1.5 * 0.05 = 0.37, far above the 1e-3
        // allowed.
        for (double frame : {1.0 / 60.0, 0.05}) {
            SCOPED_TRACE("gravity " + std::to_string(c.gravity) + " drag " +
                         std::to_string(c.drag) + " frame " + std::to_string(frame));
            DestroyAll();
            ParticleSystemDef def = OneUp(v0);
            def.gravity = c.gravity;
            def.drag = c.drag;
            ParticleSystem& system = Make(def, {1.0f, 2.0f, 3.0f});
            RunFor(1.5, frame);
            const double t = 1.5, g = -kG * c.gravity, k = c.drag;
            // Solves v' = g - k * v from v0. Zero drag needs its own form because the general one
            // divides by k. With gravity 1 and no drag, y = 6 * 1.5 - 0.5 * 9.81 * 2.25 = -2.04;
            // with drag 2 and no gravity, y = 6 * (1 - e^-3) / 2 = 2.85.
            const double y = k == 0 ? v0 * t + 0.5 * g * t * t
                                    : g / k * t + (v0 - g / k) * (1 - std::exp(-k * t)) / k;
            ASSERT_EQ(system.particleCount(), 1u);
            const Particle& p = system.particles()[0];
            EXPECT_NEAR(p.position.y, 2.0 + y, 1e-3);
            // Nothing pushes sideways, so x and z must still be the emitter's own.
            EXPECT_FLOAT_EQ(p.position.x, 1.0f);
            EXPECT_FLOAT_EQ(p.position.z, 3.0f);
        }
    }
}

TEST_F(ParticleTest, DirectionTurnsWithTheEmitterWhileGravityStaysDown) {
    ParticleSystemDef def = OneUp(4.0f);
    def.gravity = 1.0f;
    ParticleSystem& system = Make(def);
    // The emitter's axis (+y) turned to -x.
    system.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    RunFor(1.0);
    const Particle& p = system.particles()[0];
    // The turn was made before the first frame, so the burst leaves along -x and covers 4 * 1 = 4
    // units in one second. Gravity pulls along world y, unaffected by the turn, for a fall of
    // 4.905.
    EXPECT_NEAR(p.position.x, -4.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, -0.5f * kG, 1e-3f);
    EXPECT_NEAR(p.position.z, 0.0f, 1e-4f);
}

TEST_F(ParticleTest, ColourAndSizeFollowTheirKeysOverLife) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 1}};
    // With a life of one second, age in seconds equals the fraction of life that the keys are
    // given in.
    def.startLifetime = {1.0f, 1.0f};
    def.startSize = {2.0f, 2.0f};
    // The start colour multiplies the colour from the keys. The blue of 0.5 shows this: full blue
    // in the keys must come out as 0.5.
    def.startColors = {{1.0f, 1.0f, 0.5f, 1.0f}};
    def.colorOverLife = {
        {0.2f, {1, 1, 1, 1}}, {0.6f, {1, 0, 0, 1}}, {0.6f, {0, 0, 1, 1}}, {1.0f, {0, 0, 1, 0}}};
    // Factors on the start size of 2. At 0.4 the factor is 1 - 0.5 * 0.8 = 0.6, giving 1.2; past
    // the last key it stays 0.5, giving 1.0.
    def.sizeOverLife = {{0.0f, 1.0f}, {0.5f, 0.5f}};
    struct Check {
        double at;
        glm::vec4 color;
        float size;
    };
    // Before the first key it holds; a second key at one time is a step; after the last it holds.
    const Check checks[] = {
        {0.1, {1, 1, 0.5f, 1}, 1.8f},
        {0.4, {1, 0.5f, 0.25f, 1}, 1.2f},
        {0.7, {0, 0, 0.5f, 0.75f}, 1.0f},
        {0.9, {0, 0, 0.5f, 0.25f}, 1.0f},
    };
    ParticleSystem& system = Make(def);
    double now = 0.0;
    for (const Check& check : checks) {
        SCOPED_TRACE(check.at);
        RunFor(check.at - now, 0.05);
        now = check.at;
        ASSERT_EQ(system.particleCount(), 1u);
        // At 0.4 the colour is halfway from the white key at 0.2 to the red one at 0.6, so (1,
        // 0.5, 0.5, 1) times the start colour is (1, 0.5, 0.25, 1). At 0.7 it is a quarter of the
        // way from 0.6 to 1.0, so alpha is 0.75.
        const Particle& p = system.particles()[0];
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p.color[i], check.color[i], 1e-4f) << "channel " << i;
        EXPECT_NEAR(p.size, check.size, 1e-4f);
    }
}

TEST_F(ParticleTest, StartColoursComeFromTheListOrBetweenTwo) {
    // Blue has half alpha so that the blend check can tell whether alpha is mixed along with the
    // colour.
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 0.5f};
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 300}};
    def.startColors = {red, green, blue};
    ParticleSystem& list = Make(def);
    def.startColorMode = StartColorMode::Between;
    def.startColors = {red, blue};
    ParticleSystem& between = Make(def);
    RunFor(kFrame);

    int counts[3] = {0, 0, 0};
    for (const Particle& p : list.particles()) {
        // Exact comparison works because colours picked from the list are not blended. Any other
        // colour becomes -1, and the assertion below stops the test before that is used as an
        // index.
        const int match = p.color == red ? 0 : p.color == green ? 1 : p.color == blue ? 2 : -1;
        ASSERT_GE(match, 0);
        ++counts[match];
    }
    for (int c : counts)
        EXPECT_GT(c, 70);  // about 100 each
    float lowest = 1.0f, highest = 0.0f;
    for (const Particle& p : between.particles()) {
        // On the line from red to blue.
        EXPECT_NEAR(p.color.r + p.color.b, 1.0f, 1e-5f);
        // A blend at t has blue t and alpha 1 - 0.5 * t, so this holds only if one random t drives
        // the channels together.
        EXPECT_NEAR(p.color.a, 1.0f - 0.5f * p.color.b, 1e-5f);
        lowest = std::min(lowest, p.color.b);
        highest = std::max(highest, p.color.b);
    }
    // With 300 even draws, the chance that none falls below 0.05 is 0.95^300, about 2 in ten
    // million.
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
}

TEST_F(ParticleTest, EachShapeStartsParticlesInsideItself) {
    struct Case {
        EmitterShape shape;
        const char* name;
        bool (*inside)(const glm::vec3&);
    };
    // Radius 2, box 2 x 4 x 6, emitter at the origin.
    const Case cases[] = {
        {EmitterShape::Point, "point", [](const glm::vec3& p) { return p == glm::vec3(0.0f); }},
        {EmitterShape::Sphere, "sphere",
         [](const glm::vec3& p) { return glm::length(p) <= 2.0f + 1e-5f; }},
        {EmitterShape::Hemisphere, "hemisphere",
         [](const glm::vec3& p) { return glm::length(p) <= 2.0f + 1e-5f && p.y >= 0.0f; }},
        {EmitterShape::Cone, "cone",
         [](const glm::vec3& p) { return p.y == 0.0f && std::hypot(p.x, p.z) <= 2.0f + 1e-5f; }},
        {EmitterShape::Box, "box",
         [](const glm::vec3& p) {
             // The box is centred on the emitter, so the limits are half of its 2 x 4 x 6 size.
             return std::fabs(p.x) <= 1.0f && std::fabs(p.y) <= 2.0f && std::fabs(p.z) <= 3.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyAll();
        ParticleSystemDef def = Quiet();
        def.bursts = {{0.0f, 200}};
        def.shape = c.shape;
        def.radius = 2.0f;
        def.boxSize = {2.0f, 4.0f, 6.0f};
        ParticleSystem& system = Make(def);
        // Start speed is zero, so the positions after this frame are still the starting ones.
        RunFor(kFrame);
        float farthest = 0.0f;
        for (const Particle& p : system.particles()) {
            EXPECT_TRUE(c.inside(p.position))
                << p.position.x << " " << p.position.y << " " << p.position.z;
            farthest = std::max(farthest, glm::length(p.position));
        }
        // Spread through the shape, not bunched at its centre.
        if (c.shape != EmitterShape::Point) {
            // Well inside what the shapes allow: the radius is 2 and a box corner lies sqrt(1 + 4
            // + 9) = 3.74 away.
            EXPECT_GT(farthest, 1.5f);
        }
    }
}

TEST_F(ParticleTest, DirectionsStayWithinTheShapesSpread) {
    struct Case {
        EmitterShape shape;
        float minUp;  // least y of a unit direction
    };
    for (const Case& c : {Case{EmitterShape::Cone, std::cos(glm::radians(30.0f))},
                          Case{EmitterShape::Hemisphere, 0.0f}, Case{EmitterShape::Box, 1.0f}}) {
        SCOPED_TRACE(int(c.shape));
        DestroyAll();
        ParticleSystemDef def = Quiet();
        def.bursts = {{0.0f, 200}};
        def.shape = c.shape;
        // Zero radius and zero box size make the particles start at the origin, so their later
        // positions tell the direction alone.
        def.radius = 0.0f;
        def.boxSize = glm::vec3(0.0f);
        def.coneAngle = 30.0f;
        def.startSpeed = {1.0f, 1.0f};
        ParticleSystem& system = Make(def);
        RunFor(0.5);
        float lowest = 1.0f;
        for (const Particle& p : system.particles()) {
            // At speed 1 for 0.5 s a particle is half a unit out, so dividing by 0.5 gives back
            // its unit direction.
            const glm::vec3 direction = p.position / 0.5f;
            EXPECT_NEAR(glm::length(direction), 1.0f, 1e-4f);
            // The cone's limit is cos 30 = 0.866, the hemisphere's is the horizon, and a box sends
            // its particles straight up.
            EXPECT_GE(direction.y, c.minUp - 1e-4f);
            lowest = std::min(lowest, direction.y);
        }
        EXPECT_LT(lowest, c.minUp + 0.05f);  // the spread is used to its edge
    }
}

TEST_F(ParticleTest, WorldParticlesStayBehindAndLocalOnesGoWithTheObject) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 3}};
    def.shape = EmitterShape::Sphere;
    ParticleSystem& world = Make(def);
    def.space = SimulationSpace::Local;
    ParticleSystem& local = Make(def);
    RunFor(kFrame);
    const std::vector<Particle> worldBefore = Copy(world);
    // The object still stands unturned at the origin, so these positions are also the particles'
    // coordinates relative to it.
    const std::vector<Particle> localBefore = Copy(local);

    const glm::vec3 offset{5.0f, 0.0f, -2.0f};
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    for (ParticleSystem* system : {&world, &local}) {
        system->transform().SetLocalPosition(offset);
        system->transform().SetLocalRotation(turn);
    }
    RunFor(kFrame);
    for (size_t i = 0; i < 3; ++i) {
        // Exact equality is right here: with no speed or gravity, a world-space particle must not
        // change at all when its emitter moves.
        EXPECT_EQ(world.particles()[i].position, worldBefore[i].position);
        // particles() gives world positions for a local system too, so the expected place is the
        // old one turned and then shifted. The order matters, as shifting first would turn the
        // offset as well.
        const glm::vec3 carried = offset + turn * localBefore[i].position;
        EXPECT_LT(glm::length(local.particles()[i].position - carried), 1e-5f);
        // The axis is a direction, so it takes the turn but not the offset.
        EXPECT_LT(glm::length(local.particles()[i].axis - turn * localBefore[i].axis), 1e-5f);
    }
}

TEST_F(ParticleTest, TheSameSeedsRepeatBitForBitAndOtherSeedsDiffer) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 30}};
    def.rateOverTime = 12.0f;
    def.shape = EmitterShape::Cone;
    def.startSpeed = {1.0f, 5.0f};
    def.startSize = {0.1f, 0.4f};
    def.startRotation = {0.0f, 360.0f};
    def.spin = {-200.0f, 200.0f};
    def.startColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    def.gravity = 0.3f;
    def.drag = 0.5f;
    // Each run has its own engine, so no random state or object count carries over from the run
    // before.
    auto run = [&](uint64_t engineSeed, uint32_t fieldSeed) {
        EngineConfig config;
        config.seed = engineSeed;
        Engine host(std::move(config));
        ParticleSystemDef seeded = def;
        seeded.seed = fieldSeed;
        ParticleSystem& system =
            host.scene().CreateObject("Effect").AddComponent<ParticleSystem>(seeded);
        for (int i = 0; i < 45; ++i)
            host.RunFrame(kFrame);
        return Copy(system);
    };
    const std::vector<Particle> first = run(1, 7);
    // More than the burst's 30, so the comparisons also cover particles emitted by the rate.
    ASSERT_GT(first.size(), 30u);
    EXPECT_TRUE(Identical(first, run(1, 7)));
    // The engine's seed and the def's seed both count: changing either one alone must change the
    // result.
    EXPECT_FALSE(Identical(first, run(1, 8)));
    EXPECT_FALSE(Identical(first, run(2, 7)));
}

TEST_F(ParticleTest, TwoCopiesOfOneSystemLookDifferent) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 10}};
    def.shape = EmitterShape::Sphere;
    ParticleSystem& a = Make(def);
    ParticleSystem& b = Make(def);
    RunFor(kFrame);
    // Both share one def, one def seed and one engine, so something that differs between the two
    // components must also enter their random draws.
    EXPECT_FALSE(Identical(Copy(a), Copy(b)));
}

TEST_F(ParticleTest, NeverMoreThanMaxParticles) {
    ParticleSystemDef def = Quiet();
    def.maxParticles = 10;
    def.duration = 5.0f;
    def.bursts = {{0.0f, 50}};
    // Both sources overfill the limit of 10: the burst asks for 50 at once, and the rate would
    // keep about 100 * 0.3 = 30 alive.
    def.rateOverTime = 100.0f;
    def.startLifetime = {0.3f, 0.3f};
    ParticleSystem& system = Make(def);
    size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        most = std::max(most, system.particleCount());
        EXPECT_LE(system.particleCount(), 10u);
    }
    // Shows that the limit is really reached, which the upper bound in the loop alone would not.
    EXPECT_EQ(most, 10u);
    // Room made by dying particles is filled again by the rate.
    EXPECT_EQ(system.particleCount(), 10u);

    // Zero is a valid capacity and simply yields no particles.
    def.maxParticles = 0;
    ParticleSystem& none = Make(def);
    RunFor(0.5);
    EXPECT_EQ(none.particleCount(), 0u);
}

TEST_F(ParticleTest, ALowerCapacityKeepsTheParticlesThatFit) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 20}};
    ParticleSystem& system = Make(def);
    RunFor(kFrame);
    const std::vector<Particle> before = Copy(system);
    def.maxParticles = 5;
    ASSERT_TRUE(system.SetDef(def));
    // Checked without running a frame, so SetDef itself must trim the list. The first five records
    // stay in order and unchanged.
    ASSERT_EQ(system.particleCount(), 5u);
    EXPECT_TRUE(Identical(Copy(system), {before.begin(), before.begin() + 5}));
}

TEST_F(ParticleTest, TimeScaleZeroFreezesEverything) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 5}};
    def.rateOverTime = 20.0f;
    def.startSpeed = {3.0f, 3.0f};
    def.shape = EmitterShape::Sphere;
    def.gravity = 1.0f;
    def.spin = {90.0f, 90.0f};
    ParticleSystem& system = Make(def);
    RunFor(0.5);
    const std::vector<Particle> before = Copy(system);
    const double cycle = system.time();
    // Only game time stops; the frames below still run, each with a step of zero.
    engine.clock().SetTimeScale(0.0f);
    RunFor(2.0);
    EXPECT_TRUE(Identical(Copy(system), before));
    // Exact comparison, because even a tiny advance in the cycle time would be wrong.
    EXPECT_EQ(system.time(), cycle);
    engine.clock().SetTimeScale(1.0f);
    RunFor(0.1);
    // A further 0.1 s at rate 20 owes two more particles, and none has died.
    EXPECT_GT(system.particleCount(), before.size());
}

TEST_F(ParticleTest, SimulationSwitchedOffHoldsEverySystemUntilSwitchedOnAgain) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 5}, {1.0f, 5}};
    def.rateOverTime = 20.0f;
    def.startSpeed = {3.0f, 3.0f};
    def.shape = EmitterShape::Sphere;
    def.startLifetime = {0.4f, 0.4f};
    ParticleSystem& system = Make(def);
    // The first burst has died at 0.4 s, so the snapshot holds only particles from the rate, about
    // 20 * 0.4 = 8.
    RunFor(0.5);
    const std::vector<Particle> before = Copy(system);
    const double cycle = system.time();
    EffectsSystem& effects = EffectsSystem::Of(engine);
    // This holds the particle systems alone; unlike a time scale of zero, it leaves the engine's
    // clock running.
    effects.SetSimulating(false);
    // Long enough for every particle to have died and the second burst to have fired.
    RunFor(2.0);
    EXPECT_TRUE(Identical(Copy(system), before));
    EXPECT_EQ(system.time(), cycle);
    effects.SetSimulating(true);
    RunFor(kFrame);
    EXPECT_GT(system.time(), cycle);
}

TEST_F(ParticleTest, AFrozenSystemFiresNoBurstUntilTimeMovesOn) {
    engine.clock().SetTimeScale(0.0f);
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 5}};
    ParticleSystem& system = Make(def);
    RunFor(1.0);
    // The burst at time 0 is due from the outset, yet frames of zero length must neither fire it
    // nor use it up.
    EXPECT_EQ(system.particleCount(), 0u);
    engine.clock().SetTimeScale(1.0f);
    RunFor(kFrame);
    EXPECT_EQ(system.particleCount(), 5u);
}

TEST_F(ParticleTest, StopLetsParticlesFinishAndClearRemovesThem) {
    ParticleSystemDef def = Quiet();
    def.rateOverTime = 50.0f;
    def.startLifetime = {0.5f, 0.5f};
    ParticleSystem& stopped = Make(def);
    ParticleSystem& cleared = Make(def);
    RunFor(0.3);
    const size_t live = stopped.particleCount();
    // The rate gives about 50 * 0.3 = 15, enough that some can die later while others remain.
    ASSERT_GT(live, 10u);

    stopped.Stop();
    // Clear drops the particles but leaves emission running, the reverse of Stop, which ends
    // emission and leaves the particles.
    cleared.Clear();
    EXPECT_FALSE(stopped.isEmitting());
    EXPECT_TRUE(stopped.isAlive());
    EXPECT_EQ(stopped.particleCount(), live);
    EXPECT_EQ(cleared.particleCount(), 0u);
    EXPECT_TRUE(cleared.isEmitting());

    // At 0.55 s the particles born before 0.05 s are past their 0.5 s life, while the later ones
    // are still there.
    RunFor(0.25);
    EXPECT_LT(stopped.particleCount(), live);  // the oldest aged out, none added
    EXPECT_GT(stopped.particleCount(), 0u);
    EXPECT_GT(cleared.particleCount(), 0u);  // emission went on
    // At 0.85 s even the youngest, born at 0.3 s, has been dead since 0.8 s. The other system
    // still emits, so it stays alive.
    RunFor(0.3);
    EXPECT_EQ(stopped.particleCount(), 0u);
    EXPECT_FALSE(stopped.isAlive());
    EXPECT_TRUE(cleared.isAlive());

    // Play starts a new cycle on the stopped one; on a playing one it changes nothing.
    stopped.Play();
    const double cycle = cleared.time();
    cleared.Play();
    EXPECT_EQ(cleared.time(), cycle);
    RunFor(0.1);
    // Stop does not rule out a restart: the new cycle emits again although the system had gone
    // dead.
    EXPECT_GT(stopped.particleCount(), 0u);
}

TEST_F(ParticleTest, LoopingRepeatsTheCycleAndOneShotsEnd) {
    ParticleSystemDef def = Quiet();
    def.duration = 1.0f;
    def.bursts = {{0.0f, 3}, {0.5f, 2}};
    // Shorter than the gap between bursts, so each check sees the particles of one burst at most.
    def.startLifetime = {0.3f, 0.3f};
    def.looping = true;
    ParticleSystem& looping = Make(def);
    def.looping = false;
    ParticleSystem& once = Make(def);
    struct Check {
        double at;
        size_t looping;
        size_t once;
    };
    // At 0.6 the first burst is gone and the second gives 2. At 1.1 the looping system is 0.1 s
    // into its second cycle and shows 3 again, while the other has ended and its last particles
    // died at 0.8.
    const Check checks[] = {{0.2, 3, 3}, {0.6, 2, 2}, {1.1, 3, 0}, {1.6, 2, 0}, {2.1, 3, 0}};
    double now = 0.0;
    for (const Check& check : checks) {
        RunFor(check.at - now, 0.05);
        now = check.at;
        EXPECT_EQ(looping.particleCount(), check.looping) << "at " << check.at;
        EXPECT_EQ(once.particleCount(), check.once) << "at " << check.at;
    }
    EXPECT_TRUE(looping.isEmitting());
    EXPECT_FALSE(once.isEmitting());
    EXPECT_FALSE(once.isAlive());
    // time() is the position within the cycle and not the total: 2.1 s less two cycles of 1 s.
    EXPECT_NEAR(looping.time(), 0.1, 1e-6);
}

TEST_F(ParticleTest, PlayOnAwakeOffWaitsForPlay) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 4}};
    def.playOnAwake = false;
    ParticleSystem& system = Make(def);
    RunFor(0.5);
    EXPECT_FALSE(system.isAlive());
    // The cycle starts here at zero, so the burst at time 0 fires even though the object is
    // already 0.5 s old.
    system.Play();
    RunFor(kFrame);
    EXPECT_EQ(system.particleCount(), 4u);
}

TEST_F(ParticleTest, DeactivatingClearsAndReactivatingPlaysAgain) {
    ParticleSystemDef def = Quiet();
    def.bursts = {{0.0f, 4}};
    ParticleSystem& system = Make(def);
    RunFor(0.2);
    ASSERT_EQ(system.particleCount(), 4u);
    system.object().SetActive(false);
    // Checked before any frame runs: deactivation takes effect at once, both on the particles and
    // on the list of systems.
    EXPECT_FALSE(system.isAlive());
    EXPECT_TRUE(EffectsSystem::Of(engine).Systems().empty());
    RunFor(0.2);
    system.object().SetActive(true);
    RunFor(kFrame);
    // Four and not eight: the old particles are gone and the new cycle has fired its burst once.
    EXPECT_EQ(system.particleCount(), 4u);
}

TEST_F(ParticleTest, DestroyingAnEffectMidPlayLeavesTheOthersRunning) {
    ParticleSystemDef def = Quiet();
    def.rateOverTime = 30.0f;
    Object& holder = scene.CreateObject("Holder");
    ParticleSystem& doomed = Make(def, {}, &holder);
    ParticleSystem& alone = Make(def);
    ParticleSystem& keeper = Make(def);
    RunFor(0.2);
    // Refs are taken before the destruction because they turn empty when their target goes; the
    // plain references must not be used after that.
    const Ref<ParticleSystem> doomedRef = &doomed;
    const Ref<ParticleSystem> aloneRef = &alone;
    scene.Destroy(holder);  // the effect goes with its parent
    scene.Destroy(alone);   // and a component alone
    RunFor(kFrame);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(aloneRef);
    // Destroyed systems must leave this list, or it would hand out dangling pointers.
    const std::vector<const ParticleSystem*> listed = EffectsSystem::Of(engine).Systems();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], &keeper);
    const size_t count = keeper.particleCount();
    RunFor(0.2);
    // The survivor's count still grows, so removing its neighbours did not disturb its emission.
    EXPECT_GT(keeper.particleCount(), count);
}

TEST_F(ParticleTest, TheRendererSeesTheEnabledSystemsInOrderWithTheirHints) {
    ParticleSystemDef def = Quiet();
    def.render.look = ParticleLook::Confetti;
    def.render.baseColor = {0.5f, 0.5f, 1.0f, 1.0f};
    def.render.emissive = 0.7f;
    ParticleSystem& first = Make(def);
    ParticleSystem& second = Make(Quiet());
    // No frame has run yet: systems are listed as soon as they are added, in order of creation.
    const std::vector<const ParticleSystem*> listed = EffectsSystem::Of(engine).Systems();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], &first);
    EXPECT_EQ(listed[1], &second);
    EXPECT_EQ(first.renderHints().look, ParticleLook::Confetti);
    EXPECT_EQ(first.renderHints().baseColor, def.render.baseColor);
    // Exact comparison is fine, as the value is passed through and not computed.
    EXPECT_EQ(first.renderHints().emissive, 0.7f);
    // The second def leaves its hints alone, so this pins the default look and shows that the
    // first system's hints do not spill over.
    EXPECT_EQ(second.renderHints().look, ParticleLook::Puff);
}

}  // namespace
}  // namespace engine::test
