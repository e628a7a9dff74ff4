// Effects system: particle systems on the frame loop. See effects_system.h.
#include "engine/effects/effects_system.h"

#include <algorithm>

#include "engine/effects/particle_system.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"
#include "engine/time/clock.h"

namespace engine {

EffectsSystem::EffectsSystem(EngineServices& engine) : engine_(&engine) {}

EffectsSystem& EffectsSystem::Of(EngineServices& engine) {
    // Looked up in the engine on each call rather than kept in a static, so every engine gets its
    // own system.
    if (EffectsSystem* system = engine.GetSystem<EffectsSystem>()) return *system;
    return engine.AddSystem<EffectsSystem>(engine);
}

void EffectsSystem::LateFrame() {
    // The registrations stay while this is off. Once it is on again the systems continue with the
    // current frame's time, and the skipped frames are not made up.
    if (!simulating_) return;
    const float dt = engine_->clock().deltaTime();
    Scene& scene = engine_->scene();
    // Simulating calls no game code, so the list cannot change during the walk.
    for (ComponentId id : systems_) {
        if (auto* system = As<ParticleSystem>(scene.Find(id))) system->Simulate(dt);
    }
}

std::vector<const ParticleSystem*> EffectsSystem::Systems() const {
    std::vector<const ParticleSystem*> live;
    CollectSystems(live);
    return live;
}

void EffectsSystem::CollectSystems(std::vector<const ParticleSystem*>& out) const {
    out.clear();
    Scene& scene = engine_->scene();
    for (ComponentId id : systems_) {
        if (auto* system = As<ParticleSystem>(scene.Find(id))) {
            out.push_back(system);
        }
    }
}

void EffectsSystem::Add(ParticleSystem& system) {
    // Nothing looks for an earlier entry: a system added twice would be simulated twice a frame,
    // so each Add needs its Remove first.
    systems_.push_back(system.id());
}

void EffectsSystem::Remove(ParticleSystem& system) {
    // Keeps the order of the remaining systems, and does nothing when the id is not listed.
    std::erase(systems_, system.id());
}

}  // namespace engine
