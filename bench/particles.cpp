// Particle costs: one frame of simulation with 10 systems of 1,000 live particles each (gravity,
// drag, spin, colour and size over life), and placing a one-shot burst of 120 particles, as the
// finish confetti does. Also prints the storage each particle takes.
#include <benchmark/benchmark.h>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/effects/particle_system.h"

namespace {

engine::ParticleSystemDef Busy(int capacity) {
    engine::ParticleSystemDef def;
    def.maxParticles = capacity;
    def.rateOverTime = 0.0f;
    def.bursts = {{0.0f, capacity}};
    def.looping = true;
    def.duration = 1000.0f;
    def.startLifetime = {500.0f, 600.0f};
    def.startSpeed = {1.0f, 5.0f};
    def.shape = engine::EmitterShape::Sphere;
    def.spin = {-180.0f, 180.0f};
    def.gravity = 0.3f;
    def.drag = 1.5f;
    def.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {0.8f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.0f)}};
    def.sizeOverLife = {{0.0f, 1.0f}, {1.0f, 0.2f}};
    return def;
}

void BM_FrameWith10SystemsOf1000Particles(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::Engine host;
    for (int i = 0; i < 10; ++i)
        host.scene().CreateObject("Effect").AddComponent<engine::ParticleSystem>(Busy(1000));
    host.RunFrame(1.0 / 60.0);  // the bursts
    for (auto _ : state)
        host.RunFrame(1.0 / 60.0);
    state.counters["particles"] = 10000;
    state.counters["bytes/particle"] = double(engine::ParticleSystem::BytesPerParticle());
}
BENCHMARK(BM_FrameWith10SystemsOf1000Particles)->Unit(benchmark::kMicrosecond);

void BM_ConfettiBurstOf120(benchmark::State& state) {
    engine::SetConsoleLogEnabled(false);
    engine::Engine host;
    engine::ParticleSystemDef def = Busy(120);
    def.looping = false;
    for (auto _ : state) {
        engine::Object& object = host.scene().CreateObject("Confetti");
        object.AddComponent<engine::ParticleSystem>(def);
        host.RunFrame(1.0 / 60.0);
        host.scene().Destroy(object);
    }
}
BENCHMARK(BM_ConfettiBurstOf120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
