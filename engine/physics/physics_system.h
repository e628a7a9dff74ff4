// The scene's physics: owns the physics world, keeps bodies and shapes in step with Rigidbody and
// Collider components, and on every fixed step: moves bodies whose objects game code moved,
// steps the world, writes dynamic bodies' poses back to their objects, then delivers collision
// and trigger calls. Calls are delivered from a copy of the step's events. A contact is told to
// both sides; a collider that a call disabled or destroyed (or whose object was destroyed or
// deactivated) takes no part in any later contact of the step, nor in later steps.
#pragma once

#include <vector>

#include "engine/app/system.h"
#include "engine/physics/internal/chain_snapshot.h"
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
    struct BodyEntry {
        ComponentId id;
        physics::detail::ChainSnapshot chain;  // as of the last exchange with the body
    };
    // Where a collider's shape goes, as last worked out from its object's chain.
    struct ColliderEntry {
        ComponentId id;
        physics::detail::ChainSnapshot chain;
        uint64_t bodiesSeen = 0;  // the bodies' version the owner was found under
        ComponentId owner;        // the Rigidbody it hangs on, null when static
        glm::vec3 scale{1.0f};
        glm::vec3 offset{0.0f};  // in the owner's frame, or the world position when static
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void SyncBodies();
    void SyncColliders();
    void SyncCollider(Collider& collider, ColliderEntry& entry);
    // Works out the entry's owner and placement afresh from the collider's chain.
    void PlaceCollider(const Collider& collider, ColliderEntry& entry);
    void DropShape(Collider& collider);
    void WriteBack();
    void DeliverEvents();

    Engine* engine_;
    physics::World world_;
    std::vector<BodyEntry> bodies_;
    std::vector<ColliderEntry> colliders_;
    uint64_t bodiesVersion_ = 1;  // moves on whenever a body comes or goes
};

}  // namespace engine
