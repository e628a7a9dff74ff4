// Public world API, queries: the ray cast against solid shapes through the broadphase, with the
// segment tests for spheres and boxes. Relies on world_data.h for the broadphase and pools and
// shape.h for placing shapes in the world.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/internal/world_data.h"
#include "engine/physics/physics.h"

namespace engine::physics {

using namespace detail;

namespace {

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

// Closest solid shape hit by the segment origin .. origin + translation, if any.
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
