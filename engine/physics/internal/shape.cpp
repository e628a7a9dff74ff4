// Shape placement, bounds, volume and inertia for spheres and boxes. Relies on math.h.
#include "engine/physics/internal/shape.h"

#include <algorithm>

namespace engine::physics::detail {

// See shape.h.
PlacedShape Place(const Shape& shape, const vec3& bodyPosition, const quat& bodyRotation) {
    PlacedShape placed;
    placed.kind = shape.kind;
    // The shape's centre is stored in body axes, so it turns with the body before the body's
    // position is added.
    placed.center = bodyPosition + RotateOffset(bodyRotation, shape.center);
    // A sphere looks the same turned any way: nothing reads its rotation.
    if (shape.kind == ShapeKind::Box) placed.rotation = Multiply(bodyRotation, shape.rotation);
    placed.radius = shape.radius;
    placed.halfExtents = shape.halfExtents;
    return placed;
}

// See shape.h.
Aabb ComputeAabb(const PlacedShape& placed) {
    if (placed.kind == ShapeKind::Sphere) {
        vec3 r{placed.radius};
        return {placed.center - r, placed.center + r};
    }
    mat3 m = ToMatrix(placed.rotation);
    // A turned box reaches along each world axis by the sum of its three axes' absolute parts:
    // unit half extents turned 45 degrees about z reach 0.707 + 0.707 = 1.414 in x.
    vec3 e = glm::abs(m[0]) * placed.halfExtents.x + glm::abs(m[1]) * placed.halfExtents.y +
             glm::abs(m[2]) * placed.halfExtents.z;
    return {placed.center - e, placed.center + e};
}

// See shape.h.
float ShapeVolume(const Shape& shape) {
    if (shape.kind == ShapeKind::Sphere) {
        return 4.0f / 3.0f * 3.14159265f * shape.radius * shape.radius * shape.radius;
    }
    return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
}

// Volume stands in for mass here, so the result scales linearly with density.
mat3 ShapeUnitInertia(const Shape& shape) {
    float volume = ShapeVolume(shape);
    mat3 local{0.0f};
    if (shape.kind == ShapeKind::Sphere) {
        float i = 0.4f * volume * shape.radius * shape.radius;
        local = mat3{i, 0, 0, 0, i, 0, 0, 0, i};
    } else {
        vec3 s = shape.halfExtents * 2.0f;
        float k = volume / 12.0f;
        local = mat3{k * (s.y * s.y + s.z * s.z), 0, 0, 0, k * (s.x * s.x + s.z * s.z), 0, 0, 0,
                     k * (s.x * s.x + s.y * s.y)};
        // Turned into body axes before the shift below, which is in body axes too; a sphere's
        // inertia is the same in any axes.
        local = RotateInertia(ToMatrix(shape.rotation), local);
    }
    // Parallel axis: move the inertia from the shape centre to the body origin.
    vec3 c = shape.center;
    float c2 = Dot(c, c);
    // Per unit mass this is c2 on the diagonal minus c times its transpose: a centre at (2, 0, 0)
    // adds 0, 4 and 4.
    mat3 shift{c2 - c.x * c.x, -c.x * c.y, -c.x * c.z, -c.y * c.x,    c2 - c.y * c.y,
               -c.y * c.z,     -c.z * c.x, -c.z * c.y, c2 - c.z * c.z};
    return local + shift * volume;
}

// See shape.h.
float ShapeExtent(const Shape& shape) {
    // Adding the corner distance to the centre offset gives a bound that an offset box may not
    // quite reach.
    float reach = shape.kind == ShapeKind::Sphere ? shape.radius : Length(shape.halfExtents);
    return Length(shape.center) + reach;
}

// See shape.h.
float DistanceToShape(const PlacedShape& placed, const vec3& p, vec3* closest) {
    if (placed.kind == ShapeKind::Sphere) {
        vec3 d = p - placed.center;
        float len = Length(d);
        // Returning here when len equals the radius also keeps a zero len out of the division
        // below.
        if (len <= placed.radius) {
            *closest = p;
            return 0.0f;
        }
        *closest = placed.center + d * (placed.radius / len);
        return len - placed.radius;
    }
    // In the box's own axes clamping gives the nearest point, and leaves a point inside unchanged,
    // hence distance 0.
    vec3 local = InvRotate(placed.rotation, p - placed.center);
    vec3 q = glm::clamp(local, -placed.halfExtents, placed.halfExtents);
    *closest = placed.center + Rotate(placed.rotation, q);
    return Length(local - q);
}

}  // namespace engine::physics::detail
