// Four-lane float vectors for the solver's inner loops: a vec3 in lanes 0-2 (lane 3 is ignored)
// so whole vectors load, add and scale at once. Every lane does the very operations the vec3
// code in math.h does, in the same order (sums of products left to right), so results are the
// same to the bit. Relies on the compiler's vector extension (GCC and Clang).
#pragma once

#include "engine/physics/internal/math.h"

namespace engine::physics::detail {

typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

inline Lanes ToLanes(const vec3& v) {
    return Lanes{v.x, v.y, v.z, 0.0f};
}
inline vec3 ToVec3(const Lanes& v) {
    return vec3{v[0], v[1], v[2]};
}
// A quaternion as (x, y, z, w).
inline Lanes ToLanes(const quat& q) {
    return Lanes{q.x, q.y, q.z, q.w};
}
inline quat ToQuat(const Lanes& q) {
    return quat{q[3], q[0], q[1], q[2]};
}
inline Lanes Splat(float s) {
    return Lanes{s, s, s, s};
}

// Lanes reordered as (y, z, x) and (z, x, y), for cross products.
inline Lanes YZX(const Lanes& v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, 1, 2, 0, 3);
#else
    return __builtin_shuffle(v, LaneMask{1, 2, 0, 3});
#endif
}
inline Lanes ZXY(const Lanes& v) {
#if defined(__clang__)
    return __builtin_shufflevector(v, v, 2, 0, 1, 3);
#else
    return __builtin_shuffle(v, LaneMask{2, 0, 1, 3});
#endif
}

// As Dot in math.h: x x' + y y' + z z', summed left to right.
inline float Dot(const Lanes& a, const Lanes& b) {
    Lanes p = a * b;
    return p[0] + p[1] + p[2];
}
// As Cross in math.h, lane by lane.
inline Lanes Cross(const Lanes& a, const Lanes& b) {
    return YZX(a) * ZXY(b) - ZXY(a) * YZX(b);
}
// As InvRotate in math.h for a quaternion held as (x, y, z, w).
inline Lanes InvRotate(const Lanes& q, const Lanes& v) {
    Lanes u = -q;  // the conjugate's vector part; lane 3 is not read
    Lanes t = Cross(u, v) * Splat(2.0f);
    return v + t * Splat(q[3]) + Cross(u, t);
}

}  // namespace engine::physics::detail
