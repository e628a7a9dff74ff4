// Mass and freezing helpers for bodies. Relies on math.h.
#include "engine/physics/internal/body.h"

namespace engine::physics::detail {

vec3 InverseMassAxes(const Body& body) {
    if (body.type != BodyType::Dynamic) return vec3{0.0f};
    float inv = 1.0f / body.mass;
    return {(body.locks & kLockPositionX) ? 0.0f : inv, (body.locks & kLockPositionY) ? 0.0f : inv,
            (body.locks & kLockPositionZ) ? 0.0f : inv};
}

mat3 InverseInertiaWorld(const Body& body) {
    if (body.type != BodyType::Dynamic) return mat3{0.0f};
    mat3 world = RotateInertia(ToMatrix(body.rotation), body.invInertiaLocal);
    // A frozen world axis takes no angular impulse: drop its row and column.
    for (int axis = 0; axis < 3; ++axis) {
        if (body.locks & (kLockRotationX << axis)) {
            for (int k = 0; k < 3; ++k) {
                world[axis][k] = 0.0f;
                world[k][axis] = 0.0f;
            }
        }
    }
    return world;
}

void ApplyLocks(uint8_t locks, vec3* linear, vec3* angular) {
    for (int axis = 0; axis < 3; ++axis) {
        if (locks & (kLockPositionX << axis)) (*linear)[axis] = 0.0f;
        if (locks & (kLockRotationX << axis)) (*angular)[axis] = 0.0f;
    }
}

}  // namespace engine::physics::detail
