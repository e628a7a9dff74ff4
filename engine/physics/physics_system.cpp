// Physics system: components to world and back, and the contact calls. See physics_system.h.
// Relies on the scene (objects, transforms, component look-up by id) and on the physics world.
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include <glm/matrix.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/internal/kinds.h"
#include "engine/physics/internal/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using physics::detail::AsCollider;
using physics::detail::AsRigidbody;

uint64_t PackId(ComponentId id) {
    return uint64_t(id.index) << 32 | id.generation;
}
// Inverse of PackId.
ComponentId UnpackId(uint64_t data) {
    return {uint32_t(data >> 32), uint32_t(data & 0xffffffffu)};
}

// Body type for a Rigidbody's kinematic flag.
physics::BodyType TypeOf(const Rigidbody& body) {
    return body.isKinematic() ? physics::BodyType::Kinematic : physics::BodyType::Dynamic;
}

// The object's first Rigidbody not being destroyed, as GetComponent<Rigidbody> finds it.
Rigidbody* FirstRigidbody(const Object& object) {
    for (const auto& component : object.components()) {
        if (component->destroyPending()) continue;
        if (Rigidbody* body = AsRigidbody(component.get())) return body;
    }
    return nullptr;
}

// The nearest live Rigidbody on the object or an ancestor.
Rigidbody* OwningBody(const Object& object, physics::World& world) {
    for (const Object* at = &object; at; at = at->parent()) {
        Rigidbody* body = FirstRigidbody(*at);
        if (body && world.IsValid(body->bodyId())) return body;
    }
    return nullptr;
}

// Moves the queued slots into visiting in slot order (the order the world calls must keep) and
// empties the queue for what the visit queues again.
void TakeInOrder(std::vector<uint32_t>& queued, std::vector<uint32_t>& visiting) {
    if (!std::is_sorted(queued.begin(), queued.end())) std::sort(queued.begin(), queued.end());
    visiting.swap(queued);
    queued.clear();
}

// Largest absolute component, the scale a sphere takes.
float MaxAbs(const glm::vec3& v) {
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

}  // namespace

PhysicsSystem::PhysicsSystem(EngineServices& engine, const physics::WorldDef& def)
    : engine_(&engine), world_(def) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::Of(EngineServices& engine) {
    if (PhysicsSystem* system = engine.GetSystem<PhysicsSystem>()) return *system;
    return engine.AddSystem<PhysicsSystem>(engine);
}

void PhysicsSystem::AddBody(Rigidbody& rb) {
    physics::BodyDef def;
    def.type = TypeOf(rb);
    def.position = rb.transform().position();
    def.rotation = rb.transform().rotation();
    def.linearVelocity = rb.velocity_;
    def.angularVelocity = rb.angularVelocity_;
    def.mass = rb.mass_;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.useGravity = rb.useGravity_;
    def.locks = ToPhysicsLocks(rb.constraints_);
    def.userData = PackId(rb.id());
    rb.body_ = world_.CreateBody(def);
    rb.syncedPosition_ = def.position;
    rb.syncedRotation_ = def.rotation;
    rb.entrySlot_ = uint32_t(bodies_.size());
    BodyEntry& entry = bodies_.emplace_back();
    entry.id = rb.id();
    entry.body = &rb;
    entry.bodyId = rb.body_;
    QueueBody(rb.entrySlot_);
    rb.transform().SetWatcher(this);
    ++bodiesVersion_;
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
    if (world_.IsValid(rb.body_)) {
        // Kept for a later re-enable, as the component reads them without a body.
        rb.velocity_ = world_.GetLinearVelocity(rb.body_);
        rb.angularVelocity_ = world_.GetAngularVelocity(rb.body_);
        world_.DestroyBody(rb.body_);  // its shapes go too: their colliders re-attach next step
    }
    rb.body_ = {};
    const uint32_t slot = rb.entrySlot_;
    rb.entrySlot_ = UINT32_MAX;
    if (slot < bodies_.size() && bodies_[slot].body == &rb) {
        // Erased, not left as a gap: the later bodies keep their order and take a slot back.
        bodies_.erase(bodies_.begin() + slot);
        queuedBodies_.clear();
        for (uint32_t i = slot; i < bodies_.size(); ++i)
            bodies_[i].body->entrySlot_ = i;
        for (uint32_t i = 0; i < bodies_.size(); ++i) {
            if (bodies_[i].queued) queuedBodies_.push_back(i);
        }
    }
    UnwatchIfUnused(rb.object());
    ++bodiesVersion_;
}

void PhysicsSystem::AddCollider(Collider& collider) {
    collider.entrySlot_ = uint32_t(colliders_.size());
    ColliderEntry& entry = colliders_.emplace_back();
    entry.id = collider.id();
    entry.collider = &collider;
    QueueCollider(collider.entrySlot_);
    collider.transform().SetWatcher(this);
}

void PhysicsSystem::RemoveCollider(Collider& collider) {
    DropShape(collider);
    const uint32_t slot = collider.entrySlot_;
    collider.entrySlot_ = UINT32_MAX;
    UnwatchIfUnused(collider.object());
    if (slot >= colliders_.size() || colliders_[slot].id != collider.id()) return;
    // A gap instead of an erase: constant time, and the others keep their order, which decides
    // the order their shapes are made in.
    colliders_[slot] = ColliderEntry{};
    ++colliderGaps_;
    if (!syncingColliders_ && 2 * colliderGaps_ > colliders_.size()) CompactColliders();
}

void PhysicsSystem::ColliderChanged(Collider& collider) {
    const uint32_t slot = collider.entrySlot_;
    if (slot < colliders_.size() && colliders_[slot].collider == &collider) QueueCollider(slot);
}

void PhysicsSystem::TransformMarked(Transform& transform) {
    for (const auto& component : transform.object().components()) {
        if (const Collider* collider = AsCollider(component.get())) {
            const uint32_t slot = collider->entrySlot_;
            if (slot < colliders_.size() && colliders_[slot].collider == collider)
                QueueCollider(slot);
        } else if (const Rigidbody* rb = AsRigidbody(component.get())) {
            const uint32_t slot = rb->entrySlot_;
            if (slot < bodies_.size() && bodies_[slot].body == rb) QueueBody(slot);
        }
    }
}

void PhysicsSystem::QueueBody(uint32_t slot) {
    if (bodies_[slot].queued) return;
    bodies_[slot].queued = true;
    queuedBodies_.push_back(slot);
}

void PhysicsSystem::QueueCollider(uint32_t slot) {
    if (colliders_[slot].queued) return;
    colliders_[slot].queued = true;
    queuedColliders_.push_back(slot);
}

void PhysicsSystem::UnwatchIfUnused(Object& object) {
    for (const auto& component : object.components()) {
        if (const Collider* collider = AsCollider(component.get())) {
            if (collider->system_ == this && collider->entrySlot_ != UINT32_MAX) return;
        } else if (const Rigidbody* rb = AsRigidbody(component.get())) {
            if (rb->system_ == this && rb->entrySlot_ != UINT32_MAX) return;
        }
    }
    if (object.transform().watcher() == this) object.transform().SetWatcher(nullptr);
}

void PhysicsSystem::CompactColliders() {
    size_t kept = 0;
    for (ColliderEntry& entry : colliders_) {
        if (!entry.collider) continue;
        entry.collider->entrySlot_ = uint32_t(kept);
        colliders_[kept++] = entry;
    }
    colliders_.resize(kept);
    colliderGaps_ = 0;
    queuedColliders_.clear();
    for (uint32_t i = 0; i < colliders_.size(); ++i) {
        if (colliders_[i].queued) queuedColliders_.push_back(i);
    }
}

void PhysicsSystem::DropShape(Collider& collider) {
    world_.DestroyShape(collider.shape_);
    world_.DestroyBody(collider.staticBody_);
    collider.shape_ = {};
    collider.staticBody_ = {};
    collider.owner_ = {};
}

void PhysicsSystem::SyncBodies() {
    // Only the bodies whose objects were marked moved since the last look: any other one is
    // still at the stamp of its last exchange.
    TakeInOrder(queuedBodies_, visitingBodies_);
    for (uint32_t slot : visitingBodies_) {
        BodyEntry& entry = bodies_[slot];
        entry.queued = false;
        Rigidbody* rb = entry.body;
        // Nothing up the chain changed since the last exchange: the body is where it was put.
        const uint64_t stamp = rb->transform().worldStamp();
        if (stamp == entry.stamp || !world_.IsValid(rb->body_)) continue;
        // Moved by game code since the last exchange: teleport the body there.
        glm::vec3 position;
        glm::quat rotation;
        rb->transform().WorldPose(position, rotation);
        if (position != rb->syncedPosition_ || rotation != rb->syncedRotation_) {
            world_.SetTransform(rb->body_, position, rotation);
            rb->syncedPosition_ = position;
            rb->syncedRotation_ = rotation;
        }
        entry.stamp = stamp;
    }
}

void PhysicsSystem::SyncColliders() {
    // By index and without compaction: a collider's sync never adds or removes colliders, but
    // stay safe if it did.
    syncingColliders_ = true;
    const uint64_t marks = engine_->scene().destroyMarks();
    if (marks != collidersSawMarks_ || bodiesVersion_ != collidersSawBodies_) {
        // A destruction mark or a body that came or went may concern any collider.
        collidersSawMarks_ = marks;
        collidersSawBodies_ = bodiesVersion_;
        // Listed afresh, already in order.
        queuedColliders_.clear();
        for (uint32_t i = 0; i < colliders_.size(); ++i) {
            colliders_[i].queued = colliders_[i].collider != nullptr;
            if (colliders_[i].queued) queuedColliders_.push_back(i);
        }
    }
    TakeInOrder(queuedColliders_, visitingColliders_);
    for (uint32_t slot : visitingColliders_) {
        ColliderEntry& entry = colliders_[slot];
        entry.queued = false;
        Collider* collider = entry.collider;
        if (!collider) continue;
        SyncCollider(*collider, entry);
        if (!AtRest(*collider, entry)) QueueCollider(slot);
    }
    syncingColliders_ = false;
    if (2 * colliderGaps_ > colliders_.size()) CompactColliders();
}

bool PhysicsSystem::AtRest(const Collider& c, const ColliderEntry& entry) {
    // The test SyncCollider starts with; reading the stamp also leaves the transform unmarked,
    // so that its next move is told.
    return c.IsParticipating() && entry.quiet && entry.bodiesSeen == bodiesVersion_ &&
           entry.stamp == c.transform().worldStamp() && entry.shapeVersion == c.shapeVersion_ &&
           world_.IsValid(c.shape_);
}

void PhysicsSystem::PlaceCollider(const Collider& c, ColliderEntry& entry) {
    entry.quiet = false;
    Rigidbody* rb = OwningBody(c.object(), world_);
    entry.owner = rb;
    entry.scale = c.transform().lossyScale();
    entry.offset = glm::vec3{0.0f};
    entry.turn = glm::quat{1.0f, 0.0f, 0.0f, 0.0f};
    if (rb) {
        // Placement in the body's frame from the local values up the chain: exact and unchanged
        // from step to step, so a still shape is never rebuilt (which would keep it awake).
        for (const Object* at = &c.object(); at && at != &rb->object(); at = at->parent()) {
            const Transform& local = at->transform();
            entry.offset =
                local.localPosition() + local.localRotation() * (local.localScale() * entry.offset);
            entry.turn = local.localRotation() * entry.turn;
        }
        entry.offset *= rb->transform().lossyScale();
    } else {
        c.transform().WorldPose(entry.offset, entry.turn);
    }
    entry.stamp = c.transform().worldStamp();
    entry.bodiesSeen = bodiesVersion_;
}

void PhysicsSystem::SyncCollider(Collider& c, ColliderEntry& entry) {
    if (!c.IsParticipating()) {
        DropShape(c);  // destroyed earlier this frame: out before the next step
        entry.stamp = 0;
        entry.quiet = false;
        return;
    }
    const bool placed =
        entry.bodiesSeen == bodiesVersion_ && entry.stamp == c.transform().worldStamp();
    // Still where the world was last given it, on the same body, with the same values: nothing
    // to do. A shape still in the world means its body is too, and no body came or went, so the
    // owner found then is still the one.
    if (placed && entry.quiet && entry.shapeVersion == c.shapeVersion_ && world_.IsValid(c.shape_))
        return;
    if (!placed) PlaceCollider(c, entry);
    Rigidbody* rb = entry.owner;
    if (rb && !world_.IsValid(rb->body_)) {
        PlaceCollider(c, entry);  // its body went this frame: find the owner again
        rb = entry.owner;
    }
    const ComponentId owner = rb ? rb->id() : ComponentId{};
    bool lost = !c.shape_.IsNull() && !world_.IsValid(c.shape_);
    if (owner != c.owner_ || lost) {
        DropShape(c);
        entry.quiet = false;
    }
    // Nothing the shape comes from changed since the world was given it: it holds it still.
    if (entry.quiet && entry.shapeVersion == c.shapeVersion_) return;

    const glm::vec3 scale = entry.scale;
    physics::BodyId body;
    glm::vec3 offset{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    if (rb) {
        body = rb->body_;
        offset = entry.offset;
        turn = entry.turn;
    } else {
        const glm::vec3& position = entry.offset;
        const glm::quat& rotation = entry.turn;
        if (!world_.IsValid(c.staticBody_)) {
            physics::BodyDef def;
            def.type = physics::BodyType::Static;
            def.position = position;
            def.rotation = rotation;
            c.staticBody_ = world_.CreateBody(def);
            c.staticPosition_ = position;
            c.staticRotation_ = rotation;
        } else if (c.staticPosition_ != position || c.staticRotation_ != rotation) {
            world_.SetTransform(c.staticBody_, position, rotation);
            c.staticPosition_ = position;
            c.staticRotation_ = rotation;
        }
        body = c.staticBody_;
    }
    glm::vec3 center = offset + turn * (c.center_ * scale);
    glm::vec3 size = c.isSphere() ? glm::vec3{c.baseRadius() * MaxAbs(scale)}
                                  : 0.5f * c.baseSize() * glm::abs(scale);
    if (size == c.refusedSize_) return;               // already reported (a zero scale, say)
    if (!world_.IsValid(c.shape_)) c.owner_ = owner;  // the shape about to be made hangs there
    SendShape(c, entry, body, center, turn, size);
}

void PhysicsSystem::SendShape(Collider& c, ColliderEntry& entry, physics::BodyId body,
                              const glm::vec3& center, const glm::quat& turn,
                              const glm::vec3& size) {
    const bool exists = world_.IsValid(c.shape_);
    if (exists && entry.settled && center == entry.sentCenter && size == entry.sentSize &&
        (c.isSphere() || turn == entry.sentTurn)) {
        entry.quiet = true;
        entry.shapeVersion = c.shapeVersion_;
        return;  // the world holds these values already: setting them again does nothing
    }
    const int refusedBefore = world_.RejectedCalls();
    if (exists) {
        if (c.isSphere()) {
            world_.SetSphere(c.shape_, {center, size.x});
        } else {
            world_.SetBox(c.shape_, {center, turn, size});
        }
    } else {
        physics::ShapeDef def;
        def.friction = c.friction_;
        def.restitution = c.bounciness_;
        def.isTrigger = c.isTrigger_;
        def.userData = PackId(c.id());
        c.shape_ = c.isSphere() ? world_.CreateSphere(body, def, {center, size.x})
                                : world_.CreateBox(body, def, {center, turn, size});
    }
    const bool refused = world_.RejectedCalls() != refusedBefore;
    c.refusedSize_ = refused ? size : glm::vec3{-1.0f};
    // The world keeps a box's turn normalised: one that is not quite unit length differs from
    // what it holds, so every send changes the shape (and wakes its body) and must go on.
    entry.settled = !refused && (c.isSphere() || physics::detail::Normalize(turn) == turn);
    entry.sentCenter = center;
    entry.sentTurn = turn;
    entry.sentSize = size;
    entry.quiet = entry.settled;
    entry.shapeVersion = c.shapeVersion_;
}

void PhysicsSystem::PlaceObject(Transform& t, BodyEntry& entry, const glm::vec3& position,
                                const glm::quat& rotation) {
    const Object* parentObject = t.object().parent();
    if (!parentObject) {
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        return;
    }
    // The same sums as the transform's world setters; the parent seldom moves, so undoing its
    // placement is worked out again only when its stamp moves on.
    const Transform& parent = parentObject->transform();
    const uint64_t parentStamp = parent.worldStamp();
    if (parentStamp != entry.parentStamp) {
        entry.fromParentWorld = glm::inverse(parent.WorldMatrix());
        entry.fromParentTurn = glm::inverse(parent.rotation());
        entry.parentStamp = parentStamp;
    }
    t.SetLocalPosition(glm::vec3(entry.fromParentWorld * glm::vec4(position, 1.0f)));
    t.SetLocalRotation(entry.fromParentTurn * rotation);
}

void PhysicsSystem::WriteBack() {
    for (BodyEntry& entry : bodies_) {
        if (!world_.IsAwake(entry.bodyId)) continue;  // asleep, static or gone
        Rigidbody* rb = entry.body;
        // A kinematic body at rest was placed by game code: nothing to write.
        if (rb->isKinematic() && rb->velocity() == glm::vec3{0.0f} &&
            rb->angularVelocity() == glm::vec3{0.0f}) {
            continue;
        }
        Transform& t = rb->transform();
        PlaceObject(t, entry, world_.GetPosition(rb->body_), world_.GetRotation(rb->body_));
        // Read back what the transform holds, so the next step sees no move by game code.
        t.WorldPose(rb->syncedPosition_, rb->syncedRotation_);
        entry.stamp = t.worldStamp();
    }
}

namespace {

struct PendingCall {
    ComponentId a;
    ComponentId b;
    bool trigger;
};

// The collider behind an id if it still takes part in physics.
Collider* LiveCollider(Scene& scene, ComponentId id) {
    auto* collider = AsCollider(scene.Find(id));
    return collider && collider->IsParticipating() ? collider : nullptr;
}

// The objects whose components hear about a collider's contacts: its own and its body's.
std::vector<ObjectId> Listeners(const Collider& collider) {
    std::vector<ObjectId> objects{collider.object().id()};
    Rigidbody* rb = collider.attachedRigidbody();
    if (rb && &rb->object() != &collider.object()) objects.push_back(rb->object().id());
    return objects;
}

// Calls every live component of the listeners about `other`. A contact that began is told to
// both sides even if the first side's calls disable or destroy a collider; later contacts of
// that collider are dropped by the caller's participation check.
void CallListeners(Scene& scene, const std::vector<ObjectId>& listeners, ComponentId other,
                   bool trigger) {
    for (ObjectId objectId : listeners) {
        Object* object = scene.Find(objectId);
        if (!object) continue;
        std::vector<ComponentId> components;
        for (const auto& component : object->components())
            components.push_back(component->id());
        for (ComponentId id : components) {
            auto* otherCollider = AsCollider(scene.Find(other));
            if (!otherCollider) return;
            Component* target = scene.Find(id);
            if (!target || !target->isActiveAndEnabled()) continue;
            if (&target->object() != object) continue;
            if (trigger) {
                target->OnTriggerEnter(*otherCollider);
            } else {
                target->OnCollisionEnter(*otherCollider);
            }
        }
    }
}

}  // namespace

void PhysicsSystem::DeliverEvents() {
    std::vector<PendingCall> calls;
    for (const physics::BeginEvent& e : world_.ContactBeginEvents()) {
        calls.push_back(
            {UnpackId(world_.GetUserData(e.a)), UnpackId(world_.GetUserData(e.b)), false});
    }
    for (const physics::BeginEvent& e : world_.TriggerBeginEvents()) {
        calls.push_back(
            {UnpackId(world_.GetUserData(e.a)), UnpackId(world_.GetUserData(e.b)), true});
    }
    Scene& scene = engine_->scene();
    for (const PendingCall& call : calls) {
        Collider* a = LiveCollider(scene, call.a);
        Collider* b = LiveCollider(scene, call.b);
        if (!a || !b) continue;
        std::vector<ObjectId> listenersA = Listeners(*a);
        std::vector<ObjectId> listenersB = Listeners(*b);
        CallListeners(scene, listenersA, call.b, call.trigger);
        CallListeners(scene, listenersB, call.a, call.trigger);
    }
}

void PhysicsSystem::FixedStep(float dt) {
    SyncBodies();
    SyncColliders();
    world_.Step(dt);
    WriteBack();
    DeliverEvents();
}

}  // namespace engine
