// Public world API: id checks, the bad-input guard, body and shape pools, mass properties,
// broadphase proxies, and the order of work inside one step. Relies on every internal module.
#include <algorithm>
#include <cmath>

#include "engine/physics/internal/events.h"
#include "engine/physics/internal/guard.h"
#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace engine::physics {

using namespace detail;

namespace {

uint32_t NextGeneration(uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// The live body behind an id, or null for a stale or null id.
Body* FindBody(WorldData& w, BodyId id) {
    if (id.generation == 0 || id.index >= w.bodies.size()) return nullptr;
    Body& b = w.bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}
// The live shape behind an id, or null for a stale or null id.
Shape* FindShape(WorldData& w, ShapeId id) {
    if (id.generation == 0 || id.index >= w.shapes.size()) return nullptr;
    Shape& s = w.shapes[id.index];
    return s.alive && s.generation == id.generation ? &s : nullptr;
}

template <typename Fn>
void ForEachShape(WorldData& w, const Body& body, Fn&& fn) {
    for (uint32_t s = body.firstShape; s != UINT32_MAX; s = w.shapes[s].nextInBody)
        fn(s);
}

// Mass spread over the solid shapes by volume; inertia about the body origin.
void UpdateMassProperties(WorldData& w, Body& body) {
    float volume = 0.0f;
    mat3 unitInertia{0.0f};
    body.extent = 0.0f;
    body.minRadius = 0.0f;
    ForEachShape(w, body, [&](uint32_t index) {
        const Shape& s = w.shapes[index];
        if (!s.enabled) return;
        body.extent = std::max(body.extent, ShapeExtent(s));
        if (s.isTrigger) return;
        if (s.kind == ShapeKind::Sphere) {
            body.minRadius = body.minRadius == 0.0f ? s.radius : std::min(body.minRadius, s.radius);
        }
        volume += ShapeVolume(s);
        unitInertia += ShapeUnitInertia(s);
    });
    if (volume > 0.0f) {
        body.invInertiaLocal = glm::inverse(unitInertia * (body.mass / volume));
    } else {
        // No solid shape: behave like a ball of radius 0.5.
        float i = 0.1f * body.mass;
        body.invInertiaLocal = mat3{1.0f / i, 0, 0, 0, 1.0f / i, 0, 0, 0, 1.0f / i};
    }
}

// Refits a shape's fat box when its tight box (grown by `sweep`) left it or is far smaller.
void RefreshProxy(WorldData& w, Shape& s, const Body& body, float sweep) {
    Aabb tight = ComputeAabb(Place(s, body.position, body.rotation));
    if (sweep > 0.0f) tight = tight.Expanded(sweep);
    bool isStatic = body.type == BodyType::Static;
    const Aabb& fat = w.broadphase.FatAabb(s.proxy);
    vec3 slack = (fat.max - fat.min) - (tight.max - tight.min);
    bool tooLoose = slack.x > 4.0f * kAabbMargin || slack.y > 4.0f * kAabbMargin ||
                    slack.z > 4.0f * kAabbMargin;
    if (!fat.Contains(tight) || tooLoose) {
        w.broadphase.Update(s.proxy, tight.Expanded(kAabbMargin), isStatic);
    }
}

// Refits the fat boxes of a body's enabled shapes.
void RefreshBodyProxies(WorldData& w, Body& body, float sweep) {
    ForEachShape(w, body, [&](uint32_t index) {
        Shape& s = w.shapes[index];
        if (s.proxy >= 0) RefreshProxy(w, s, body, sweep);
    });
}

// Puts an enabled shape into the broadphase.
void AddProxy(WorldData& w, uint32_t index) {
    Shape& s = w.shapes[index];
    const Body& body = w.bodies[s.body];
    Aabb fat = ComputeAabb(Place(s, body.position, body.rotation)).Expanded(kAabbMargin);
    s.proxy = w.broadphase.Create(fat, index, body.type == BodyType::Static);
}

// Takes a shape out of the broadphase and drops its contacts.
void RemoveProxy(WorldData& w, uint32_t index) {
    Shape& s = w.shapes[index];
    if (s.proxy < 0) return;
    w.broadphase.Destroy(s.proxy);
    s.proxy = -1;
    RemoveShapeContacts(w, index);
}

// Shape geometry, material or role changed: contacts restart and mass is recomputed.
void ShapeChanged(WorldData& w, uint32_t index) {
    Shape& s = w.shapes[index];
    Body& body = w.bodies[s.body];
    if (s.proxy >= 0) {
        RemoveProxy(w, index);
        AddProxy(w, index);
    }
    UpdateMassProperties(w, body);
    WakeBody(w, s.body);
}

// How far a body would move this step with no contacts.
float PredictedTravel(const WorldData& w, const Body& b, float dt) {
    vec3 v = b.linearVelocity + (b.force * dt) / b.mass;
    if (b.useGravity) v += w.def.gravity * dt;
    return Length(v) * dt;
}

// Start poses, swept flags and fresh fat boxes for every awake body.
void PrepareStep(WorldData& w, float dt) {
    for (Body& b : w.bodies) {
        b.fast = false;
        if (!b.alive || !IsSimulated(b)) continue;
        b.startPosition = b.position;
        float travel = 0.0f;
        if (b.type == BodyType::Dynamic && b.minRadius > 0.0f) {
            travel = PredictedTravel(w, b, dt);
            b.fast = travel > w.def.continuousFraction * b.minRadius;
        }
        RefreshBodyProxies(w, b, b.fast ? travel : 0.0f);
    }
}

// Intersection of segment o + t d (t in [0, 1]) with a placed shape; t and normal on a hit.
bool RaySegment(const PlacedShape& shape, const vec3& o, const vec3& d, float* t, vec3* n) {
    if (shape.kind == ShapeKind::Sphere) {
        vec3 m = o - shape.center;
        float a = Dot(d, d);
        float b = Dot(m, d);
        float c = Dot(m, m) - shape.radius * shape.radius;
        if (a <= 0.0f || c < 0.0f) return false;  // starting inside does not count
        float disc = b * b - a * c;
        if (disc < 0.0f) return false;
        float hit = (-b - std::sqrt(disc)) / a;
        if (hit < 0.0f || hit > 1.0f) return false;
        *t = hit;
        *n = NormalizeOr(m + d * hit, vec3{0, 1, 0});
        return true;
    }
    vec3 lo = InvRotate(shape.rotation, o - shape.center);
    vec3 ld = InvRotate(shape.rotation, d);
    float tMin = 0.0f;
    float tMax = 1.0f;
    int axis = -1;
    float sign = 1.0f;
    for (int k = 0; k < 3; ++k) {
        float e = shape.halfExtents[k];
        if (std::fabs(ld[k]) < 1e-12f) {
            if (std::fabs(lo[k]) > e) return false;
            continue;
        }
        float inv = 1.0f / ld[k];
        float t1 = (-e - lo[k]) * inv;
        float t2 = (e - lo[k]) * inv;
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tMin) {
            tMin = t1;
            axis = k;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    if (axis < 0) return false;
    vec3 ln{0.0f};
    ln[axis] = sign;
    *t = tMin;
    *n = Rotate(shape.rotation, ln);
    return true;
}

}  // namespace

World::World(const WorldDef& def) : data_(std::make_unique<WorldData>()) {
    data_->def = def;
    WorldData& w = *data_;
    if (!Accept(w, IsFinite(def.gravity), "World", "non-finite gravity")) w.def.gravity = {};
    if (!Accept(w, def.subSteps >= 1, "World", "sub-steps < 1")) w.def.subSteps = 4;
}

World::~World() = default;

void World::Step(float dt) {
    WorldData& w = *data_;
    w.contactEvents.clear();
    w.triggerEvents.clear();
    if (!Accept(w, IsPositiveFinite(dt), "Step", "time step must be finite and > 0")) return;
    w.stepDt = dt;
    PrepareStep(w, dt);
    UpdateContacts(w);
    Solve(w, dt);
    SolveContinuous(w);
    CollectBeginEvents(w);
    UpdateSleep(w);
}

std::span<const BeginEvent> World::ContactBeginEvents() const {
    return data_->contactEvents;
}
std::span<const BeginEvent> World::TriggerBeginEvents() const {
    return data_->triggerEvents;
}

uint64_t World::StateHash() const {
    uint64_t hash = kFnvOffset;
    for (const Body& b : data_->bodies) {
        if (!b.alive) continue;
        hash = HashBytes(hash, &b.position, sizeof(b.position));
        hash = HashBytes(hash, &b.rotation, sizeof(b.rotation));
        hash = HashBytes(hash, &b.linearVelocity, sizeof(b.linearVelocity));
        hash = HashBytes(hash, &b.angularVelocity, sizeof(b.angularVelocity));
    }
    return hash;
}

WorldStats World::Stats() const {
    WorldStats stats;
    for (const Body& b : data_->bodies) {
        if (!b.alive) continue;
        ++stats.bodies;
        if (IsSimulated(b)) ++stats.awakeBodies;
    }
    for (const Shape& s : data_->shapes)
        stats.shapes += s.alive ? 1 : 0;
    stats.contacts = int(data_->contacts.size());
    for (const Contact& c : data_->contacts)
        stats.touchingContacts += c.touching ? 1 : 0;
    return stats;
}

int World::RejectedCalls() const {
    return data_->rejected;
}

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

bool World::IsValid(BodyId id) const {
    return FindBody(*data_, id) != nullptr;
}

BodyType World::GetType(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->type : BodyType::Static;
}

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

glm::vec3 World::GetPosition(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->position : vec3{0.0f};
}

glm::quat World::GetRotation(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->rotation : quat{1.0f, 0.0f, 0.0f, 0.0f};
}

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

glm::vec3 World::GetLinearVelocity(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->linearVelocity : vec3{0.0f};
}

void World::SetLinearVelocity(BodyId id, const glm::vec3& velocity) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsFinite(velocity), "SetLinearVelocity", "non-finite velocity")) return;
    if (b->type == BodyType::Static) return;
    b->linearVelocity = velocity;
    if (LengthSquared(velocity) > 0.0f) WakeBody(w, id.index);
}

glm::vec3 World::GetAngularVelocity(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->angularVelocity : vec3{0.0f};
}

void World::SetAngularVelocity(BodyId id, const glm::vec3& velocity) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsFinite(velocity), "SetAngularVelocity", "non-finite velocity")) return;
    if (b->type == BodyType::Static) return;
    b->angularVelocity = velocity;
    if (LengthSquared(velocity) > 0.0f) WakeBody(w, id.index);
}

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

float World::GetMass(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->mass : 0.0f;
}

void World::SetMass(BodyId id, float mass) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsPositiveFinite(mass), "SetMass", "mass must be finite and > 0")) return;
    b->mass = mass;
    UpdateMassProperties(w, *b);
}

void World::SetLinearDamping(BodyId id, float damping) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsNonNegativeFinite(damping), "SetLinearDamping", "must be >= 0")) return;
    b->linearDamping = damping;
}

void World::SetAngularDamping(BodyId id, float damping) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || !Accept(w, IsNonNegativeFinite(damping), "SetAngularDamping", "must be >= 0")) {
        return;
    }
    b->angularDamping = damping;
}

void World::SetGravityEnabled(BodyId id, bool enabled) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b || b->useGravity == enabled) return;
    b->useGravity = enabled;
    WakeBody(w, id.index);
}

uint8_t World::GetLocks(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->locks : 0;
}

void World::SetLocks(BodyId id, uint8_t locks) {
    WorldData& w = *data_;
    Body* b = FindBody(w, id);
    if (!b) return;
    locks &= kLockAll;
    if (b->locks == locks) return;
    b->locks = locks;
    WakeBody(w, id.index);
}

bool World::IsAwake(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b && b->type != BodyType::Static && b->awake;
}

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

uint64_t World::GetUserData(BodyId id) const {
    const Body* b = FindBody(*data_, id);
    return b ? b->userData : 0;
}

namespace {

// Common part of CreateSphere and CreateBox.
ShapeId AddShape(WorldData& w, BodyId bodyId, const ShapeDef& def, Shape shape) {
    uint32_t index;
    if (!w.freeShapes.empty()) {
        index = w.freeShapes.back();
        w.freeShapes.pop_back();
    } else {
        index = uint32_t(w.shapes.size());
        w.shapes.emplace_back();
    }
    Body& body = w.bodies[bodyId.index];
    shape.generation = NextGeneration(w.shapes[index].generation);
    shape.alive = true;
    shape.enabled = true;
    shape.isTrigger = def.isTrigger;
    shape.body = bodyId.index;
    shape.friction = def.friction;
    shape.restitution = def.restitution;
    shape.userData = def.userData;
    shape.nextInBody = body.firstShape;
    shape.prevInBody = UINT32_MAX;
    if (body.firstShape != UINT32_MAX) w.shapes[body.firstShape].prevInBody = index;
    body.firstShape = index;
    w.shapes[index] = shape;
    AddProxy(w, index);
    UpdateMassProperties(w, body);
    WakeBody(w, bodyId.index);
    return {index, shape.generation};
}

// Guard for friction and restitution.
bool MaterialOk(WorldData& w, const ShapeDef& def, std::string_view call) {
    bool ok = IsNonNegativeFinite(def.friction) && IsNonNegativeFinite(def.restitution);
    return Accept(w, ok, call, "friction and restitution must be finite and >= 0");
}

// Guard for sphere geometry.
bool SphereOk(WorldData& w, const Sphere& s, std::string_view call) {
    return Accept(w, IsFinite(s.center) && IsPositiveFinite(s.radius), call,
                  "sphere needs a finite centre and radius > 0");
}

// Guard for box geometry.
bool BoxOk(WorldData& w, const Box& b, std::string_view call) {
    bool ok = IsFinite(b.center) && IsUsableRotation(b.rotation) && IsPositiveFinite(b.halfExtents);
    return Accept(w, ok, call, "box needs a finite centre, rotation and half extents > 0");
}

}  // namespace

ShapeId World::CreateSphere(BodyId body, const ShapeDef& def, const Sphere& sphere) {
    WorldData& w = *data_;
    if (!FindBody(w, body) || !SphereOk(w, sphere, "CreateSphere") ||
        !MaterialOk(w, def, "CreateSphere")) {
        return {};
    }
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = sphere.center;
    s.radius = sphere.radius;
    return AddShape(w, body, def, s);
}

ShapeId World::CreateBox(BodyId body, const ShapeDef& def, const Box& box) {
    WorldData& w = *data_;
    if (!FindBody(w, body) || !BoxOk(w, box, "CreateBox") || !MaterialOk(w, def, "CreateBox")) {
        return {};
    }
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = box.center;
    s.rotation = Normalize(box.rotation);
    s.halfExtents = box.halfExtents;
    return AddShape(w, body, def, s);
}

void World::DestroyShape(ShapeId id) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s) return;
    RemoveProxy(w, id.index);
    Body& body = w.bodies[s->body];
    if (s->prevInBody != UINT32_MAX) {
        w.shapes[s->prevInBody].nextInBody = s->nextInBody;
    } else {
        body.firstShape = s->nextInBody;
    }
    if (s->nextInBody != UINT32_MAX) w.shapes[s->nextInBody].prevInBody = s->prevInBody;
    s->alive = false;
    w.freeShapes.push_back(id.index);
    UpdateMassProperties(w, body);
}

bool World::IsValid(ShapeId id) const {
    return FindShape(*data_, id) != nullptr;
}

BodyId World::GetBody(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    if (!s) return {};
    return {s->body, data_->bodies[s->body].generation};
}

uint64_t World::GetUserData(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    return s ? s->userData : 0;
}

void World::SetEnabled(ShapeId id, bool enabled) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (enabled) {
        AddProxy(w, id.index);
    } else {
        RemoveProxy(w, id.index);
    }
    UpdateMassProperties(w, w.bodies[s->body]);
    WakeBody(w, s->body);
}

bool World::IsEnabled(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    return s && s->enabled;
}

void World::SetSphere(ShapeId id, const Sphere& sphere) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || !SphereOk(w, sphere, "SetSphere")) return;
    if (!Accept(w, s->kind == ShapeKind::Sphere, "SetSphere", "shape is not a sphere")) return;
    if (s->center == sphere.center && s->radius == sphere.radius) return;
    s->center = sphere.center;
    s->radius = sphere.radius;
    // Same pairs stay valid: only the proxy box and the mass change.
    if (s->proxy >= 0) RefreshProxy(w, *s, w.bodies[s->body], 0.0f);
    UpdateMassProperties(w, w.bodies[s->body]);
    WakeBody(w, s->body);
}

void World::SetBox(ShapeId id, const Box& box) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || !BoxOk(w, box, "SetBox")) return;
    if (!Accept(w, s->kind == ShapeKind::Box, "SetBox", "shape is not a box")) return;
    if (s->center == box.center && s->rotation == box.rotation &&
        s->halfExtents == box.halfExtents) {
        return;
    }
    s->center = box.center;
    s->rotation = Normalize(box.rotation);
    s->halfExtents = box.halfExtents;
    if (s->proxy >= 0) RefreshProxy(w, *s, w.bodies[s->body], 0.0f);
    UpdateMassProperties(w, w.bodies[s->body]);
    WakeBody(w, s->body);
}

void World::SetFriction(ShapeId id, float friction) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || !Accept(w, IsNonNegativeFinite(friction), "SetFriction", "must be >= 0")) return;
    s->friction = friction;
    for (Contact& c : w.contacts) {
        if (c.shapeA == id.index || c.shapeB == id.index) {
            c.friction = std::sqrt(w.shapes[c.shapeA].friction * w.shapes[c.shapeB].friction);
        }
    }
}

void World::SetRestitution(ShapeId id, float restitution) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || !Accept(w, IsNonNegativeFinite(restitution), "SetRestitution", "must be >= 0")) {
        return;
    }
    s->restitution = restitution;
    for (Contact& c : w.contacts) {
        if (c.shapeA == id.index || c.shapeB == id.index) {
            c.restitution =
                std::max(w.shapes[c.shapeA].restitution, w.shapes[c.shapeB].restitution);
        }
    }
}

void World::SetTrigger(ShapeId id, bool isTrigger) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || s->isTrigger == isTrigger) return;
    s->isTrigger = isTrigger;
    ShapeChanged(w, id.index);
}

bool World::IsTrigger(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    return s && s->isTrigger;
}

bool World::RayCast(const glm::vec3& origin, const glm::vec3& translation, RayHit* hit) const {
    const WorldData& w = *data_;
    if (!IsFinite(origin) || !IsFinite(translation)) return false;
    static thread_local std::vector<uint32_t> candidates;
    Aabb box{glm::min(origin, origin + translation), glm::max(origin, origin + translation)};
    w.broadphase.Query(box, &candidates);
    std::sort(candidates.begin(), candidates.end());  // ties go to the older shape
    bool found = false;
    float best = 1.0f;
    for (uint32_t i : candidates) {
        const Shape& s = w.shapes[i];
        if (s.isTrigger) continue;
        const Body& b = w.bodies[s.body];
        float t;
        vec3 n;
        if (RaySegment(Place(s, b.position, b.rotation), origin, translation, &t, &n) &&
            (!found || t < best)) {
            found = true;
            best = t;
            if (hit) *hit = {MakeShapeId(w, i), origin + translation * t, n, t};
        }
    }
    return found;
}

}  // namespace engine::physics
