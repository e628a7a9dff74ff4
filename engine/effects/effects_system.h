// The scene's particle effects: keeps the enabled ParticleSystem components and simulates each
// once a frame, after the routines (System::LateFrame), with the frame's scaled time.
#pragma once

#include <vector>

#include "engine/core/system.h"
#include "engine/scene/ids.h"

namespace engine {

class EngineServices;
class ParticleSystem;

class EffectsSystem : public System {
public:
    explicit EffectsSystem(EngineServices& engine);

    // The engine's effects system, added on first use.
    static EffectsSystem& Of(EngineServices& engine);

    void LateFrame() override;

    // Whether the frame's late work runs the particle systems (on unless switched off). A run
    // whose frames nobody sees (a headless bot) switches it off: simulating calls no game code
    // and draws from each system's own random sequence, so only what would be drawn changes.
    void SetSimulating(bool simulating) { simulating_ = simulating; }
    bool simulating() const { return simulating_; }

    // The enabled particle systems, in the order they were enabled: what there is to draw.
    std::vector<const ParticleSystem*> Systems() const;
    // The same into a list kept by the caller, so a frame's look allocates nothing once warm.
    void CollectSystems(std::vector<const ParticleSystem*>& out) const;

    // Component registration (from their enable and disable calls).
    void Add(ParticleSystem& system);
    void Remove(ParticleSystem& system);

private:
    EngineServices* engine_;
    std::vector<ComponentId> systems_;
    bool simulating_ = true;
};

}  // namespace engine
