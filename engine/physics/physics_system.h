// The scene's physics: owns the physics world, keeps bodies and shapes in step with Rigidbody and
// Collider components, and on every fixed step: moves bodies whose objects game code moved,
// steps the world, writes dynamic bodies' poses back to their objects, then delivers collision
// and trigger calls. Calls are delivered from a copy of the step's events. A contact is told to
// both sides; a collider that a call disabled or destroyed (or whose object was destroyed or
// deactivated) takes no part in any later contact of the step, nor in later steps.
#pragma once

#include <vector>

#include "engine/app/system.h"
#include "engine/physics/physics.h"
#include "engine/scene/ids.h"

namespace engine {

class Engine;
class Rigidbody;
class Collider;

class PhysicsSystem : public System {
public:
    explicit PhysicsSystem(Engine& engine, const physics::WorldDef& def = {});
    ~PhysicsSystem() override;

    // The engine's physics system, added on first use.
    static PhysicsSystem& Of(Engine& engine);

    void FixedStep(float dt) override;
    physics::World& world() { return world_; }

    // Component registration (from their enable and disable calls).
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);

private:
    void SyncBodies();
    void SyncColliders();
    void SyncCollider(Collider& collider);
    void DropShape(Collider& collider);
    void WriteBack();
    void DeliverEvents();

    Engine* engine_;
    physics::World world_;
    std::vector<ComponentId> bodies_;
    std::vector<ComponentId> colliders_;
};

}  // namespace engine
