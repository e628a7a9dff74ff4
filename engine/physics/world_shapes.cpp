// Public world API, shape calls: adding spheres and boxes to a body, destroying them, and
// reading or changing their geometry, material, trigger role and enabled state. Geometry and
// role changes refit proxies and recompute the body's mass; material changes update the
// combined values of existing contacts. Relies on world_access.h, guard.h and contact.h.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/physics/internal/guard.h"
#include "engine/physics/internal/world_access.h"
#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace engine::physics {

using namespace detail;

namespace {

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

// Adds a sphere to a live body; null id if the body or the input is refused.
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

// Adds a box to a live body; null id if the body or the input is refused.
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

// Removes a shape from its body and the broadphase; its id turns invalid.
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

// Whether the id names a live shape.
bool World::IsValid(ShapeId id) const {
    return FindShape(*data_, id) != nullptr;
}

// The body a shape hangs on; null id for an invalid shape.
BodyId World::GetBody(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    if (!s) return {};
    return {s->body, data_->bodies[s->body].generation};
}

// The game's value stored with the shape; zero for an invalid id.
uint64_t World::GetUserData(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    return s ? s->userData : 0;
}

// Takes a shape out of (or back into) collision and its body's mass.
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

// Whether a live shape takes part in collision.
bool World::IsEnabled(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    return s && s->enabled;
}

// Changes a sphere's centre and radius; refused for boxes.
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
    ForgetShapePoses(w, id.index);
    UpdateMassProperties(w, w.bodies[s->body]);
    WakeBody(w, s->body);
}

// Changes a box's centre, rotation and half extents; refused for spheres.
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
    ForgetShapePoses(w, id.index);
    UpdateMassProperties(w, w.bodies[s->body]);
    WakeBody(w, s->body);
}

// Sets a shape's friction and recombines it into the shape's current contacts.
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

// Sets a shape's bounciness and recombines it into the shape's current contacts.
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

// Makes a shape a trigger or a solid; its contacts restart.
void World::SetTrigger(ShapeId id, bool isTrigger) {
    WorldData& w = *data_;
    Shape* s = FindShape(w, id);
    if (!s || s->isTrigger == isTrigger) return;
    s->isTrigger = isTrigger;
    ShapeChanged(w, id.index);
}

// Whether a live shape is a trigger.
bool World::IsTrigger(ShapeId id) const {
    const Shape* s = FindShape(*data_, id);
    return s && s->isTrigger;
}

}  // namespace engine::physics
