// ParticleSystem component: emits and moves particles on the frame loop, in scaled game time
// (EffectsSystem runs it after the frame's routines, so with time scale 0 nothing moves), and
// offers them to the renderer as plain records in world space.
//
// Emission runs in cycles of def().duration: bursts at their times, a steady rate in between.
// Play starts a cycle (a system already emitting goes on as it is); Stop ends emission and lets
// live particles finish; Clear removes the live particles. A disabled or deactivated system
// stops and clears; with playOnAwake it plays again each time it is enabled.
//
// Frame-rate independent: particles due during a frame are born at their own moment inside it
// and moved on from there, and motion is solved exactly over each step.
//
// Seeded: the system draws every random number from its own generator, seeded when it first
// plays from def().seed and one draw from the engine's random. The same scene with the same
// engine seed and frame times therefore gives bit-identical particles, while two copies of one
// template, or the same template in another run seed, look different.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/core/random.h"
#include "engine/effects/particle.h"
#include "engine/effects/particle_system_def.h"
#include "engine/scene/component.h"

namespace engine {

class EffectsSystem;

namespace effects::detail {
class ParticlePool;
}

class ParticleSystem : public Component {
public:
    ENGINE_COMPONENT(ParticleSystem, Component)
    ParticleSystem();
    // With these settings; settings that fail the check are refused (one warning) for the
    // defaults.
    explicit ParticleSystem(const ParticleSystemDef& def);
    ~ParticleSystem() override;

    const ParticleSystemDef& def() const { return def_; }
    // Takes new settings if they pass the check; otherwise logs one warning, changes nothing and
    // returns false. They apply to particles emitted from now on (colour and size over life,
    // gravity and drag to the live ones too); a new maxParticles keeps the live particles that
    // fit; a new seed is used from the next Play of a stopped system.
    bool SetDef(const ParticleSystemDef& def);

    void Play();
    void Stop();
    void Clear();
    bool isEmitting() const { return emitting_; }
    // Emitting, or particles left.
    bool isAlive() const;
    // Seconds into the current emission cycle.
    double time() const { return cycleTime_; }

    // The live particles as of the last simulated frame, for drawing.
    std::span<const Particle> particles() const;
    size_t particleCount() const { return particles().size(); }
    const ParticleRenderHints& renderHints() const { return def_.render; }

    // Bytes of storage per particle of maxParticles, taken when the system first plays.
    static size_t BytesPerParticle();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EffectsSystem;
    struct Emitter;  // the object's pose and the gravity in simulation space, for one frame

    // One frame of dt scaled seconds: age and move, emit, then refresh the records.
    void Simulate(float dt);
    void AdvanceLive(const Emitter& emitter, float dt);
    void Emit(const Emitter& emitter, double dt);
    // A particle born `age` seconds before the end of the frame (dropped while full).
    void Spawn(const Emitter& emitter, double age);
    void RefreshViews(const Emitter& emitter);
    Emitter CurrentEmitter() const;
    void EnsureStorage();
    void Seed();
    std::string CallName(const char* call) const;

    ParticleSystemDef def_;
    std::unique_ptr<effects::detail::ParticlePool> pool_;
    Random random_;
    EffectsSystem* system_ = nullptr;
    bool seeded_ = false;
    bool emitting_ = false;
    double cycleTime_ = 0.0;
    double rateDebt_ = 0.0;  // particles owed by the rate, below one
};

}  // namespace engine
