// Public world API, body calls: creating and destroying bodies and reading or changing their
// type, pose, velocities, forces, mass, damping, gravity, freezing, sleep and user data. Every
// call looks its body up by id first and refuses bad numbers through the guard. Relies on
// world_access.h for lookup, mass properties and proxies, and on sleep for waking.
#include "engine/physics/internal/guard.h"
#include "engine/physics/internal/world_access.h"
#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace engine::physics {

using namespace detail;

// Adds a body with no shapes, reusing a free slot when there is one; null id if refused.
BodyId World::CreateBody(const BodyDef& def) {
    WorldData& w = *data_;
    bool ok = IsFinite(def.position) && IsUsableRotation(def.rotation) &&
              IsFinite(def.linearVelocity) && IsFinite(def.angularVelocity);
    if (!Accept(w, ok, "CreateBody", "non-finite pose or velocity")) return {};
    if (!Accept(w, IsPositiveFinite(def.mass), "CreateBody", "mass must be finite and > 0")) {
        return {};
    }
    bool damping =
        IsNonNegativeFinite(def.linearDamping) && IsNonNegativeFinite(def.angularDamping);
    if (!Accept(w, damping, "CreateBody", "damping must be finite and >= 0")) return {};
    uint32_t index;
    if (!w.freeBodies.empty()) {
        index = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        index = uint32_t(w.bodies.size());
        w.bodies.emplace_back();
    }
    Body& b = w.bodies[index];
    uint32_t generation = NextGeneration(b.generation);
    b = Body{};
    b.generation = generation;
    b.alive = true;
    b.type = def.type;
    b.position = def.position;
    b.rotation = Normalize(def.rotation);
    if (def.type != BodyType::Static) {
        b.linearVelocity = def.linearVelocity;
        b.angularVelocity = def.angularVelocity;
    }
    b.mass = def.mass;
    b.linearDamping = def.linearDamping;
    b.angularDamping = def.angularDamping;
    b.useGravity = def.useGravity;
    b.locks = def.locks & kLockAll;
    b.userData = def.userData;
    UpdateMassProperties(w, b);
    return {index, generation};
}

// Destroys a body and all its shapes; its id turns invalid.
void World::DestroyBody(BodyId id) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b) return;
    while (b->firstShape != UINT32_MAX)
        DestroyShape(MakeShapeId(w, b->firstShape));
    b->alive = false;
    b->sleepingIsland = -1;
    w.freeBodies.push_back(id.index);
}

// Whether the id names a live body.
bool World::IsValid(BodyId id) const {
    return FindBody(*data_, id) != nullptr;
}

// The body's type; Static for an invalid id.
BodyType World::GetType(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->type : BodyType::Static;
}

// Changes the body's type, rebuilding its pairs; a static body loses its velocity.
void World::SetType(BodyId id, BodyType type) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || b->type == type) return;
    WakeBody(w, id.index);
    b->type = type;
    if (type == BodyType::Static) {
        b->linearVelocity = vec3{0.0f};
        b->angularVelocity = vec3{0.0f};
    }
    // Pairs allowed between the shapes change with the type: rebuild them.
    ForEachShape(w, *b, [&](uint32_t s) {
        if (w.shapes[s].proxy >= 0) {
            RemoveProxy(w, s);
            AddProxy(w, s);
        }
    });
    UpdateMassProperties(w, *b);
}

// The body's position; the origin for an invalid id.
glm::vec3 World::GetPosition(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->position : vec3{0.0f};
}

// The body's rotation; identity for an invalid id.
glm::quat World::GetRotation(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->rotation : quat{1.0f, 0.0f, 0.0f, 0.0f};
}

// Teleports the body (velocity kept), waking it and refitting its proxies.
void World::SetTransform(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b) return;
    bool ok = IsFinite(position) && IsUsableRotation(rotation);
    if (!Accept(w, ok, "SetTransform", "non-finite position or rotation")) return;
    b->position = position;
    b->rotation = Normalize(rotation);
    WakeBody(w, id.index);
    RefreshBodyProxies(w, *b, 0.0f);
}

// The body's linear velocity; zero for an invalid id.
glm::vec3 World::GetLinearVelocity(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->linearVelocity : vec3{0.0f};
}

// Sets a moving body's linear velocity; a nonzero value wakes it.
void World::SetLinearVelocity(BodyId id, const glm::vec3& velocity) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsFinite(velocity), "SetLinearVelocity", "non-finite velocity")) return;
    if (b->type == BodyType::Static) return;
    b->linearVelocity = velocity;
    if (LengthSquared(velocity) > 0.0f) WakeBody(w, id.index);
}

// The body's angular velocity; zero for an invalid id.
glm::vec3 World::GetAngularVelocity(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->angularVelocity : vec3{0.0f};
}

// Sets a moving body's angular velocity; a nonzero value wakes it.
void World::SetAngularVelocity(BodyId id, const glm::vec3& velocity) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsFinite(velocity), "SetAngularVelocity", "non-finite velocity")) return;
    if (b->type == BodyType::Static) return;
    b->angularVelocity = velocity;
    if (LengthSquared(velocity) > 0.0f) WakeBody(w, id.index);
}

// Adds to a dynamic body's force for the next step; refused if the sum would overflow.
void World::AddForce(BodyId id, const glm::vec3& force) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsFinite(force), "AddForce", "non-finite force")) return;
    if (b->type != BodyType::Dynamic) return;
    vec3 sum = b->force + force;
    if (!Accept(w, IsFinite(sum), "AddForce", "force sum overflows")) return;
    b->force = sum;
    if (LengthSquared(force) > 0.0f) WakeBody(w, id.index);
}

// The body's mass; zero for an invalid id.
float World::GetMass(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->mass : 0.0f;
}

// Sets the body's mass and recomputes its inertia.
void World::SetMass(BodyId id, float mass) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsPositiveFinite(mass), "SetMass", "mass must be finite and > 0")) return;
    b->mass = mass;
    UpdateMassProperties(w, *b);
}

// Sets the body's linear drag.
void World::SetLinearDamping(BodyId id, float damping) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsNonNegativeFinite(damping), "SetLinearDamping", "must be >= 0")) return;
    b->linearDamping = damping;
}

// Sets the body's angular drag.
void World::SetAngularDamping(BodyId id, float damping) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsNonNegativeFinite(damping), "SetAngularDamping", "must be >= 0")) {
        return;
    }
    b->angularDamping = damping;
}

// Turns gravity on or off for the body, waking it on a change.
void World::SetGravityEnabled(BodyId id, bool enabled) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || b->useGravity == enabled) return;
    b->useGravity = enabled;
    WakeBody(w, id.index);
}

// The body's frozen axes; none for an invalid id.
uint8_t World::GetLocks(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->locks : 0;
}

// Sets the body's frozen axes, waking it on a change.
void World::SetLocks(BodyId id, uint8_t locks) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b) return;
    locks &= kLockAll;
    if (b->locks == locks) return;
    b->locks = locks;
    WakeBody(w, id.index);
}

// Whether a moving body is awake; static bodies never are.
bool World::IsAwake(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b && b->type != BodyType::Static && b->awake;
}

// Wakes the body, or lets it sleep with the next quiet group it belongs to.
void World::SetAwake(BodyId id, bool awake) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b) return;
    if (awake) {
        WakeBody(w, id.index);
    } else {
        b->sleepTime = w.def.timeToSleep;  // joins the next sleeping group it is part of
    }
}

// The game's value stored with the body; zero for an invalid id.
uint64_t World::GetUserData(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->userData : 0;
}

}  // namespace engine::physics
