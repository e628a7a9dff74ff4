// Continuous collision for fast spheres: a sphere that moved more than a fraction of its radius
// this step is swept from its start to its end position by conservative advancement against the
// other shapes of its contacts. Solids it would have passed through stop it at the first hit
// (its velocity is kept, so next step's contact stops it); triggers it crossed are flagged so
// their enter event fires even if the sphere is already out. Relies on world_data.h, shape.h.
#include <algorithm>

#include "engine/physics/internal/world_data.h"

namespace engine::physics::detail {
namespace {

constexpr int kMaxIterations = 64;

// First fraction of the sweep where the sphere comes within `target` of the shape, or 1.
float SweepSphere(const vec3& c0, const vec3& c1, float radius, const PlacedShape& other,
                  float target) {
    vec3 path = c1 - c0;
    float length = Length(path);
    if (length <= 0.0f) return 1.0f;
    float t = 0.0f;
    for (int i = 0; i < kMaxIterations; ++i) {
        vec3 closest;
        float gap = DistanceToShape(other, c0 + path * t, &closest) - radius;
        if (gap < target) return t;
        t += (gap - 0.5f * target) / length;
        if (t >= 1.0f) return 1.0f;
    }
    return 1.0f;  // grazing: the end pose is left to the regular contact
}

}  // namespace

// Calls fn(contact, body, shape, otherBody, otherShape) for each swept sphere side of the
// step's fast contacts.
template <typename Fn>
void ForEachSweptSide(WorldData& w, Fn&& fn) {
    for (uint32_t ci : w.fastContacts) {
        Contact& c = w.contacts[ci];
        for (int side = 0; side < 2; ++side) {
            uint32_t bodyIndex = side == 0 ? c.bodyA : c.bodyB;
            const Shape& shape = w.shapes[side == 0 ? c.shapeA : c.shapeB];
            const Body& body = w.bodies[bodyIndex];
            if (!body.fast || shape.kind != ShapeKind::Sphere || shape.isTrigger) continue;
            const Body& ob = w.bodies[side == 0 ? c.bodyB : c.bodyA];
            const Shape& os = w.shapes[side == 0 ? c.shapeB : c.shapeA];
            fn(c, bodyIndex, body, shape, ob, os);
        }
    }
}

// See world_data.h.
void SolveContinuous(WorldData& w) {
    static thread_local std::vector<float> bodyToi;
    bodyToi.assign(w.bodies.size(), 1.0f);
    // Earliest solid hit per fast body.
    ForEachSweptSide(w, [&](Contact&, uint32_t bodyIndex, const Body& body, const Shape& shape,
                            const Body& ob, const Shape& os) {
        if (os.isTrigger || ob.fast) return;  // two swept bodies: left to the solver
        PlacedShape other = Place(os, ob.position, ob.rotation);
        vec3 c0 = body.startPosition + RotateOffset(body.rotation, shape.center);
        vec3 c1 = body.position + RotateOffset(body.rotation, shape.center);
        vec3 closest;
        float startGap = DistanceToShape(other, c0, &closest) - shape.radius;
        if (startGap <= kLinearSlop) return;  // already touching: the solver handles it
        float t = SweepSphere(c0, c1, shape.radius, other, kLinearSlop);
        bodyToi[bodyIndex] = std::min(bodyToi[bodyIndex], t);
    });
    for (uint32_t i = 0; i < w.bodies.size(); ++i) {
        Body& body = w.bodies[i];
        if (!body.fast || bodyToi[i] >= 1.0f) continue;
        body.position = body.startPosition + (body.position - body.startPosition) * bodyToi[i];
    }
    // Triggers crossed on the way to where the sphere ended up.
    ForEachSweptSide(w, [&](Contact& c, uint32_t, const Body& body, const Shape& shape,
                            const Body& ob, const Shape& os) {
        if (!os.isTrigger) return;
        PlacedShape other = Place(os, ob.position, ob.rotation);
        vec3 c0 = body.startPosition + RotateOffset(body.rotation, shape.center);
        vec3 c1 = body.position + RotateOffset(body.rotation, shape.center);
        vec3 closest;
        float startGap = DistanceToShape(other, c0, &closest) - shape.radius;
        if (startGap > 0.0f && SweepSphere(c0, c1, shape.radius, other, 1e-3f) < 1.0f) {
            c.sweptHit = true;
        }
    });
}

}  // namespace engine::physics::detail
