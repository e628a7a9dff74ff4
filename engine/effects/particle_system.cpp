// Particle system component: emission, motion and the renderer's records. See particle_system.h.
// Relies on the effects system for its frames and on the internal pool, shapes and curves.
#include "engine/effects/particle_system.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/effects/effects_system.h"
#include "engine/effects/internal/emitter.h"
#include "engine/effects/internal/guard.h"
#include "engine/effects/internal/motion.h"
#include "engine/effects/internal/over_life.h"
#include "engine/effects/internal/particle_pool.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace detail = effects::detail;

namespace {

// Runs a particle system from its settings to the records that are drawn. OnEnable registers it
// with the effects system and may start it; Play seeds the generator if needed and sizes the pool
// before anything spawns. Each Simulate call ages and moves the live particles, emits new ones,
// then rewrites the records that particles() exposes. These steps share one packed pool and one
// reading of the emitter's pose. New settings replace def_ only after the guard finds no problem.
constexpr float kDegrees = 0.0174532925f;
constexpr float kWorldGravity = 9.81f;

// Equal ends still use up a draw, so fixing a setting to one value does not shift the draws after
// it.
float Draw(Random& random, const FloatRange& range) {
    return range.min + (range.max - range.min) * random.Value();
}

glm::vec4 DrawColor(Random& random, const ParticleSystemDef& def) {
    if (def.startColorMode == StartColorMode::Between) {
        // One blend serves all four channels, so each result lies on the straight line between the
        // two colours.
        const float blend = random.Value();
        return def.startColors[0] + (def.startColors[1] - def.startColors[0]) * blend;
    }
    const int count = static_cast<int>(def.startColors.size());
    return def.startColors[static_cast<size_t>(random.Range(0, count))];
}

}  // namespace

// The emitter's pose and gravity, read once per Simulate so that every particle in the step sees
// the same values.
struct ParticleSystem::Emitter {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 gravity{0.0f};  // in simulation space
    bool local = false;
};

ParticleSystem::ParticleSystem() : pool_(std::make_unique<detail::ParticlePool>()) {}

// Delegating creates the pool first; a refused definition leaves the default settings in place.
ParticleSystem::ParticleSystem(const ParticleSystemDef& def) : ParticleSystem() {
    const std::string problem = detail::FindProblem(def);
    if (detail::Accept(problem.empty(), "ParticleSystem", problem)) def_ = def;
}

// Deleting the pool through its unique_ptr needs the complete ParticlePool type, which is included
// here.
ParticleSystem::~ParticleSystem() = default;

std::string ParticleSystem::CallName(const char* call) const {
    return std::string("ParticleSystem.") + call + " on '" + object().name() + "'";
}

bool ParticleSystem::SetDef(const ParticleSystemDef& def) {
    const std::string problem = detail::FindProblem(def);
    // Named only when refused: a system made from a data file takes one SetDef per field.
    if (!problem.empty()) return detail::Accept(false, CallName("SetDef"), problem);
    // Only a changed seed asks for reseeding, and it waits for the next Play that starts emission;
    // other changes let the random sequence run on.
    if (def.seed != def_.seed) seeded_ = false;
    def_ = def;
    // A live system is resized at once, so lowering maxParticles from 100 to 40 drops all but the
    // first 40 particles. An idle one waits for Play.
    if (isAlive()) EnsureStorage();
    return true;
}

void ParticleSystem::OnEnable() {
    // Without an engine system_ stays null, which OnDisable checks before removing itself.
    if (!scene().hasEngine()) return;
    system_ = &EffectsSystem::Of(engine());
    system_->Add(*this);
    if (def_.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
    Stop();
    Clear();
}

void ParticleSystem::Seed() {
    // An odd multiplier keeps distinct seeds distinct after mixing with the engine's draw.
    const uint64_t draw = scene().hasEngine() ? engine().random().NextU64() : 0;
    // Each system mixes in its own engine draw, so two with the same seed need not match. With no
    // engine the draw is 0 and the def's seed alone decides the sequence.
    random_.Seed(draw ^ (uint64_t(def_.seed) * 0x9E3779B97F4A7C15ULL));
    seeded_ = true;
}

void ParticleSystem::EnsureStorage() {
    const auto capacity = static_cast<size_t>(def_.maxParticles);
    if (pool_->capacity() != capacity) pool_->Resize(capacity);
}

void ParticleSystem::Play() {
    // Calling Play while emitting does not restart the cycle. After a stop it starts a new cycle
    // and keeps particles that are still live.
    if (emitting_) return;
    if (!seeded_) Seed();
    EnsureStorage();
    emitting_ = true;
    cycleTime_ = 0.0;
    rateDebt_ = 0.0;
}

// Only emission ends; live particles keep moving until their lifetimes run out, and isAlive stays
// true until then.
void ParticleSystem::Stop() {
    emitting_ = false;
}

void ParticleSystem::Clear() {
    pool_->Clear();
}

bool ParticleSystem::isAlive() const {
    return emitting_ || pool_->count() > 0;
}

size_t ParticleSystem::BytesPerParticle() {
    return sizeof(Particle) + sizeof(detail::ParticleState);
}

// The span points into the pool, so it must not be kept across a resize.
std::span<const Particle> ParticleSystem::particles() const {
    return pool_->views();
}

ParticleSystem::Emitter ParticleSystem::CurrentEmitter() const {
    Emitter emitter;
    emitter.position = transform().position();
    emitter.rotation = transform().rotation();
    emitter.local = def_.space == SimulationSpace::Local;
    // A gravity setting of 0.5 gives a pull of 4.905 downwards.
    const glm::vec3 down{0.0f, -kWorldGravity * def_.gravity, 0.0f};
    // Gravity pulls along world -y whichever space the particles live in.
    emitter.gravity = emitter.local ? glm::inverse(emitter.rotation) * down : down;
    return emitter;
}

void ParticleSystem::Simulate(float dt) {
    const Emitter emitter = CurrentEmitter();
    // Live particles move before new ones are added, because Spawn already moves each newcomer by
    // its own age; the other order would move it twice. A zero step still refreshes the records,
    // so local particles follow a moved emitter.
    if (dt > 0.0f) {
        AdvanceLive(emitter, dt);
        if (emitting_) Emit(emitter, dt);
    }
    RefreshViews(emitter);
}

void ParticleSystem::AdvanceLive(const Emitter& emitter, float dt) {
    const detail::Drift drift(def_.drag, dt);
    for (size_t i = 0; i < pool_->count();) {
        detail::ParticleState& s = pool_->state(i);
        s.age += dt;
        // Removing at exactly the lifetime keeps the life fraction in RefreshViews below 1.
        if (s.age >= s.lifetime) {
            pool_->RemoveAt(i);  // the last particle moves here and is handled next
            continue;
        }
        drift.Apply(s.position, s.velocity, emitter.gravity);
        // Rotation builds up in the view record itself, unlike size and colour, which are worked
        // out afresh each time.
        pool_->view(i).rotation += s.spin * dt;
        ++i;
    }
}

void ParticleSystem::Emit(const Emitter& emitter, double dt) {
    const double duration = def_.duration;
    double remaining = dt;
    while (remaining > 0.0 && emitting_) {
        // This frame's share of the current cycle: [t0, t1), then `rest` more of the frame.
        const double t0 = cycleTime_;
        // Splits the frame at the cycle's end. With duration 1, cycleTime_ 0.75 and a looping step
        // of 0.5, the first turn covers 0.75 to 1 with rest 0.25, and the second covers 0 to 0.25.
        const bool cycleEnds = remaining >= duration - t0;
        const double segment = cycleEnds ? duration - t0 : remaining;
        const double t1 = t0 + segment;
        remaining -= segment;
        const double rest = remaining;

        for (const ParticleBurst& burst : def_.bursts) {
            // The half-open interval makes a burst on a frame boundary fire once, in the later
            // frame.
            if (burst.time < t0 || burst.time >= t1) continue;
            // The age passed on is the time from the burst to the frame's end: a burst at 0.9 with
            // t1 at 1 and rest 0.25 gives 0.35. What does not fit in the pool is dropped, not
            // delayed.
            for (int n = 0; n < burst.count && !pool_->full(); ++n)
                Spawn(emitter, t1 - burst.time + rest);
        }
        // Whole particles owed by the rate; the j-th fell due when the debt passed j.
        const double owed = rateDebt_ + def_.rateOverTime * segment;
        // At rate 10 over 0.25 seconds with no debt, 2.5 are owed: two spawn with ages 0.15 and
        // 0.05 plus rest, and 0.5 carries over. The debt stays below 1, so at rate 0 nothing is
        // due and the division is not reached.
        const double due = std::floor(owed);
        for (double j = 1.0; j <= due && !pool_->full(); j += 1.0)
            Spawn(emitter, (owed - j) / def_.rateOverTime + rest);
        rateDebt_ = owed - due;

        cycleTime_ = t1;
        if (cycleEnds) {
            cycleTime_ = 0.0;
            if (!def_.looping) {
                // A one-shot system rests at its end, and clearing emitting_ also ends the loop;
                // Play sets the time back to 0.
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }
}

void ParticleSystem::Spawn(const Emitter& emitter, double age) {
    if (pool_->full()) return;
    // Always the same draws in the same order, so runs repeat.
    const float lifetime = Draw(random_, def_.startLifetime);
    const float speed = Draw(random_, def_.startSpeed);
    const float size = Draw(random_, def_.startSize);
    const float rotation = Draw(random_, def_.startRotation) * kDegrees;
    const float spin = Draw(random_, def_.spin) * kDegrees;
    const glm::vec4 color = DrawColor(random_, def_);
    const detail::Emission start = detail::SampleShape(def_, random_);
    const glm::vec3 axis = detail::RandomUnitVector(random_);
    const auto born = static_cast<float>(age);
    // Tested after the draws, so a skipped particle still uses them up, and before Add, so it
    // takes no slot.
    if (born >= lifetime) return;  // its whole life fell inside this frame

    // The slot may hold a dead particle's values, so every state field must be written here;
    // RefreshViews fills the view fields other than rotation.
    const size_t index = pool_->Add();
    detail::ParticleState& s = pool_->state(index);
    s.position = start.position;
    s.velocity = start.direction * speed;
    s.axis = axis;
    // World particles take the emitter's pose once, at birth, and then move freely; local ones
    // stay in its frame until RefreshViews places them. The axis needs no turning here, since it
    // is uniform over all directions.
    if (!emitter.local) {
        s.position = emitter.position + emitter.rotation * start.position;
        s.velocity = emitter.rotation * s.velocity;
    }
    s.startColor = color;
    s.startSize = size;
    s.lifetime = lifetime;
    s.spin = spin;
    s.age = born;
    // Catches the particle up to the frame's end, so those born during one long frame spread out
    // instead of clumping at the emitter.
    detail::Drift(def_.drag, born).Apply(s.position, s.velocity, emitter.gravity);
    pool_->view(index).rotation = rotation + spin * born;
}

void ParticleSystem::RefreshViews(const Emitter& emitter) {
    for (size_t i = 0; i < pool_->count(); ++i) {
        const detail::ParticleState& s = pool_->state(i);
        Particle& view = pool_->view(i);
        const float life = s.age / s.lifetime;
        // Multiplies the stored start values, not the last frame's result, so the curves do not
        // compound.
        view.color = s.startColor * detail::SampleColor(def_.colorOverLife, life);
        view.size = s.startSize * detail::SampleSize(def_.sizeOverLife, life);
        view.position =
            emitter.local ? emitter.position + emitter.rotation * s.position : s.position;
        view.axis = emitter.local ? emitter.rotation * s.axis : s.axis;
    }
}

}  // namespace engine
