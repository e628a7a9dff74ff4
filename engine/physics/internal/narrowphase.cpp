// Sphere-sphere and box-sphere manifolds (one point each) and dispatch by shape kind. Box-box
// lives in box_box.cpp. Relies on shape.h.
#include "engine/physics/internal/narrowphase.h"

#include <cmath>

namespace engine::physics::detail {

// Picks the routine for the two shape kinds.
int Collide(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out) {
    out->pointCount = 0;
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        CollideSpheres(a, b, speculative, out);
    } else if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Sphere) {
        CollideBoxSphere(a, b, speculative, out);
    } else if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) {
        return CollideBoxes(a, b, speculative, out);
    }
    return kNoSeparatingAxis;
}

// One point on the line between the centres.
void CollideSpheres(const PlacedShape& a, const PlacedShape& b, float speculative, Manifold* out) {
    vec3 d = b.center - a.center;
    float dist = Length(d);
    float separation = dist - a.radius - b.radius;
    if (separation > speculative) return;
    vec3 n = dist > 1e-6f ? d * (1.0f / dist) : vec3{0.0f, 1.0f, 0.0f};
    vec3 pa = a.center + n * a.radius;
    vec3 pb = b.center - n * b.radius;
    out->normal = n;
    out->pointCount = 1;
    out->points[0].point = (pa + pb) * 0.5f;
    out->points[0].separation = separation;
    out->points[0].id = 0;
}

// One point from the closest point of the box to the sphere centre.
void CollideBoxSphere(const PlacedShape& box, const PlacedShape& sphere, float speculative,
                      Manifold* out) {
    vec3 local = InvRotate(box.rotation, sphere.center - box.center);
    const vec3& e = box.halfExtents;
    vec3 q = glm::clamp(local, -e, e);
    vec3 d = local - q;
    float dist = Length(d);
    vec3 nLocal;
    float separation;
    if (dist > 1e-6f) {
        nLocal = d * (1.0f / dist);
        separation = dist - sphere.radius;
    } else {
        // Centre inside the box: leave through the nearest face.
        int axis = 0;
        float best = e.x - std::fabs(local.x);
        for (int k = 1; k < 3; ++k) {
            float depth = e[k] - std::fabs(local[k]);
            if (depth < best) {
                best = depth;
                axis = k;
            }
        }
        nLocal = vec3{0.0f};
        nLocal[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
        q = local;
        q[axis] = nLocal[axis] * e[axis];
        separation = -best - sphere.radius;
    }
    if (separation > speculative) return;
    vec3 n = Rotate(box.rotation, nLocal);
    vec3 onBox = box.center + Rotate(box.rotation, q);
    vec3 onSphere = sphere.center - n * sphere.radius;
    out->normal = n;
    out->pointCount = 1;
    out->points[0].point = (onBox + onSphere) * 0.5f;
    out->points[0].separation = separation;
    out->points[0].id = 0;
}

}  // namespace engine::physics::detail
