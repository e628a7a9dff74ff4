// Small vector helpers shared by the physics internals: quaternion integration without
// trigonometry, inertia rotation, tangent bases and bit hashing. Relies only on glm.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine::physics::detail {

using glm::mat3;
using glm::quat;
using glm::vec3;

inline float Dot(const vec3& a, const vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline vec3 Cross(const vec3& a, const vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float LengthSquared(const vec3& a) {
    return Dot(a, a);
}
inline float Length(const vec3& a) {
    return std::sqrt(Dot(a, a));
}
inline vec3 NormalizeOr(const vec3& a, const vec3& fallback) {
    float len = Length(a);
    return len > 1e-12f ? a * (1.0f / len) : fallback;
}
inline bool IsFinite(float f) {
    return std::isfinite(f);
}
inline bool IsFinite(const vec3& v) {
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}
inline bool IsFinite(const quat& q) {
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

// Rotates v by unit quaternion q (q v q*), written out so the compiler cannot fuse differently.
inline vec3 Rotate(const quat& q, const vec3& v) {
    vec3 u{q.x, q.y, q.z};
    vec3 t = Cross(u, v) * 2.0f;
    return v + t * q.w + Cross(u, t);
}
// Whether every component is +0 (not -0).
inline bool IsPositiveZero(const vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && !std::signbit(v.x) && !std::signbit(v.y) &&
           !std::signbit(v.z);
}
// As Rotate, quicker for a +0 offset: every product with it is a zero and a zero added to +0
// stays +0, so Rotate gives +0 for it whatever the (finite) rotation.
inline vec3 RotateOffset(const quat& q, const vec3& v) {
    return IsPositiveZero(v) ? vec3{0.0f} : Rotate(q, v);
}
inline vec3 InvRotate(const quat& q, const vec3& v) {
    return Rotate(glm::conjugate(q), v);
}

inline quat Normalize(const quat& q) {
    float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (len2 < 1e-20f) return quat{1.0f, 0.0f, 0.0f, 0.0f};
    float inv = 1.0f / std::sqrt(len2);
    return quat{q.w * inv, q.x * inv, q.y * inv, q.z * inv};
}

// q advanced by angular velocity w (world space) over h: q + h/2 * (w,0) * q, renormalised.
inline quat IntegrateRotation(const quat& q, const vec3& w, float h) {
    float hh = 0.5f * h;
    quat dq{-(w.x * q.x + w.y * q.y + w.z * q.z), w.x * q.w + w.y * q.z - w.z * q.y,
            w.y * q.w + w.z * q.x - w.x * q.z, w.z * q.w + w.x * q.y - w.y * q.x};
    return Normalize(quat{q.w + hh * dq.w, q.x + hh * dq.x, q.y + hh * dq.y, q.z + hh * dq.z});
}

inline quat Multiply(const quat& a, const quat& b) {
    return quat{a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Rotation matrix whose columns are the rotated x, y and z axes.
inline mat3 ToMatrix(const quat& q) {
    return mat3{Rotate(q, vec3{1, 0, 0}), Rotate(q, vec3{0, 1, 0}), Rotate(q, vec3{0, 0, 1})};
}

inline vec3 Mul(const mat3& m, const vec3& v) {
    return m[0] * v.x + m[1] * v.y + m[2] * v.z;
}

// R * I * R^T for a rotation R.
inline mat3 RotateInertia(const mat3& r, const mat3& inertia) {
    return r * inertia * glm::transpose(r);
}

// Two unit vectors perpendicular to n and to each other, a fixed function of n.
inline void TangentBasis(const vec3& n, vec3* t1, vec3* t2) {
    if (std::fabs(n.x) >= 0.57735f) {
        *t1 = NormalizeOr(vec3{n.y, -n.x, 0.0f}, vec3{0, 1, 0});
    } else {
        *t1 = NormalizeOr(vec3{0.0f, n.z, -n.y}, vec3{1, 0, 0});
    }
    *t2 = Cross(n, *t1);
}

inline uint64_t HashBytes(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}
constexpr uint64_t kFnvOffset = 14695981039346656037ull;

}  // namespace engine::physics::detail
