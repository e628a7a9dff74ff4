// The scene's physics: owns the physics world, keeps bodies and shapes in step with Rigidbody and
// Collider components, and on every fixed step: moves bodies whose objects game code moved,
// steps the world, writes dynamic bodies' poses back to their objects, then delivers collision
// and trigger calls. Calls are delivered from a copy of the step's events. A contact is told to
// both sides; a collider that a call disabled or destroyed (or whose object was destroyed or
// deactivated) takes no part in any later contact of the step, nor in later steps.
// The system watches the transforms of its components' objects and looks, on a step, only at
// the bodies and colliders that were marked moved or changed since it last looked (or at all of
// them when a body came or went or something was marked for destruction): a still one costs
// nothing.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/system.h"
#include "engine/physics/physics.h"
#include "engine/scene/ids.h"
#include "engine/scene/transform.h"

namespace engine {

class EngineServices;
class Rigidbody;
class Collider;
class Transform;

class PhysicsSystem : public System, public TransformWatcher {
public:
    explicit PhysicsSystem(EngineServices& engine, const physics::WorldDef& def = {});
    ~PhysicsSystem() override;

    // The engine's physics system, added on first use.
    static PhysicsSystem& Of(EngineServices& engine);

    void FixedStep(float dt) override;
    physics::World& world() { return world_; }

    // Component registration (from their enable and disable calls).
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // A collider's own shape values (centre, size, radius) changed.
    void ColliderChanged(Collider& collider);
    // A watched object moved: its bodies and colliders are looked at in the next step.
    void TransformMarked(Transform& transform) override;

private:
    // Entries hold their components directly: a component leaves its entry in its disable call,
    // which always comes before it is freed, so a listed pointer is always live.
    struct BodyEntry {
        ComponentId id;
        Rigidbody* body = nullptr;
        physics::BodyId bodyId;  // the body's, for as long as the entry is listed
        bool queued = false;     // in queuedBodies_
        uint64_t stamp = 0;      // the object's world stamp as of the last exchange with the body
        // The parent's placement undone, as worked out at the parent's world stamp, for writing
        // the body's world pose back as local values.
        uint64_t parentStamp = 0;
        glm::mat4 fromParentWorld{1.0f};
        glm::quat fromParentTurn{1.0f, 0.0f, 0.0f, 0.0f};
    };
    // Where a collider's shape goes, as last worked out from its object's chain.
    struct ColliderEntry {
        ComponentId id;
        Collider* collider = nullptr;  // null in a gap
        bool queued = false;           // in queuedColliders_
        uint64_t stamp = 0;            // the object's world stamp the placement was worked out at
        uint64_t bodiesSeen = 0;       // the bodies' version the owner was found under
        // The Rigidbody it hangs on, null when static; live while bodiesSeen is the bodies'
        // version, as a body leaves only through RemoveBody.
        Rigidbody* owner = nullptr;
        glm::vec3 scale{1.0f};
        glm::vec3 offset{0.0f};  // in the owner's frame, or the world position when static
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
        // What the shape was last given; when `settled` the world holds exactly that, so the
        // same values again would change nothing and are not sent. `quiet` says that nothing
        // they come from (placement, owner, the collider's own values) changed since.
        bool settled = false;
        bool quiet = false;
        uint32_t shapeVersion = 0;
        glm::vec3 sentCenter{0.0f};
        glm::quat sentTurn{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 sentSize{0.0f};
    };

    void QueueBody(uint32_t slot);
    void QueueCollider(uint32_t slot);
    // Whether the collider's next sync would find nothing to do, unless a move, a change of its
    // values, a body that comes or goes or a destruction mark says otherwise.
    bool AtRest(const Collider& collider, const ColliderEntry& entry);
    // Stops watching the object's transform once none of its components is listed here.
    void UnwatchIfUnused(Object& object);
    void SyncBodies();
    void SyncColliders();
    void SyncCollider(Collider& collider, ColliderEntry& entry);
    // Works out the entry's owner and placement afresh from the collider's chain.
    void PlaceCollider(const Collider& collider, ColliderEntry& entry);
    void DropShape(Collider& collider);
    // Gives the collider's shape its centre, turn and size, making the shape if there is none.
    void SendShape(Collider& collider, ColliderEntry& entry, physics::BodyId body,
                   const glm::vec3& center, const glm::quat& turn, const glm::vec3& size);
    void WriteBack();
    // Puts the body's object at the world pose, as SetPosition and SetRotation would.
    static void PlaceObject(Transform& t, BodyEntry& entry, const glm::vec3& position,
                            const glm::quat& rotation);
    void DeliverEvents();
    // Closes the gaps left by removed colliders, keeping the others in order.
    void CompactColliders();

    EngineServices* engine_;
    physics::World world_;
    std::vector<BodyEntry> bodies_;
    // In registration order; a removed collider leaves a gap (null id) until the next compaction.
    std::vector<ColliderEntry> colliders_;
    size_t colliderGaps_ = 0;
    bool syncingColliders_ = false;
    uint64_t bodiesVersion_ = 1;  // moves on whenever a body comes or goes
    // What to look at in the next step, by slot (sorted before the visit: the order decides the
    // order of the world calls), and the lists being visited (apart, so that each pair keeps
    // the room it grew to and a warm step allocates nothing).
    std::vector<uint32_t> queuedBodies_;
    std::vector<uint32_t> queuedColliders_;
    std::vector<uint32_t> visitingBodies_;
    std::vector<uint32_t> visitingColliders_;
    // The bodies' version and the scene's destruction marks as of the last collider sync.
    uint64_t collidersSawBodies_ = 0;
    uint64_t collidersSawMarks_ = UINT64_MAX;
};

}  // namespace engine
