// Shapes: spheres and oriented boxes fixed to a body, their world placement, bounding boxes and
// mass contribution. Relies on math.h; the body pose comes from body.h.
#pragma once

#include <cstdint>

#include "engine/physics/internal/math.h"
#include "engine/physics/physics.h"

namespace engine::physics::detail {

struct Aabb {
    vec3 min{0.0f};
    vec3 max{0.0f};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x &&
               o.max.y <= max.y && o.max.z <= max.z;
    }
    Aabb Expanded(float margin) const { return {min - vec3{margin}, max + vec3{margin}}; }
    Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

enum class ShapeKind : uint8_t { Sphere, Box };

// A shape placed in world space for collision.
struct PlacedShape {
    ShapeKind kind = ShapeKind::Sphere;
    vec3 center{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.0f;     // sphere
    vec3 halfExtents{0.0f};  // box
};

// A placed box as the box-box test reads it: centre, world axes and half extents.
struct BoxFrame {
    vec3 c;
    vec3 axis[3];
    vec3 e;
};

// Centre, axes and half extents of a placed box.
inline BoxFrame MakeFrame(const PlacedShape& box) {
    mat3 m = ToMatrix(box.rotation);
    return {box.center, {m[0], m[1], m[2]}, box.halfExtents};
}

struct Shape {
    uint32_t generation = 0;
    bool alive = false;
    bool enabled = true;
    bool isTrigger = false;
    ShapeKind kind = ShapeKind::Sphere;
    uint32_t body = 0;
    vec3 center{0.0f};
    quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    vec3 halfExtents{0.0f};
    float friction = 0.6f;
    float restitution = 0.0f;
    uint64_t userData = 0;
    int proxy = -1;  // broadphase proxy while enabled
    uint32_t nextInBody = UINT32_MAX;
    uint32_t prevInBody = UINT32_MAX;
};

PlacedShape Place(const Shape& shape, const vec3& bodyPosition, const quat& bodyRotation);
Aabb ComputeAabb(const PlacedShape& placed);
// Volume, and inertia about the body origin per unit density, in body axes.
float ShapeVolume(const Shape& shape);
mat3 ShapeUnitInertia(const Shape& shape);
// Largest distance from the body origin to the shape's surface.
float ShapeExtent(const Shape& shape);
// Distance from point p to the placed shape (0 inside); closest point written to *closest.
float DistanceToShape(const PlacedShape& placed, const vec3& p, vec3* closest);

}  // namespace engine::physics::detail
