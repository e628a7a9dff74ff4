// The single gate for bad input: every public call that takes numbers checks them here, and a
// refused call logs one warning and leaves the world unchanged. Relies on engine/core/log.h.
#pragma once

#include <string_view>

#include "engine/physics/internal/math.h"

namespace engine::physics::detail {

struct WorldData;

// Returns ok; when it is false, logs "physics: <call> refused: <reason>" once and counts it in
// the world. Components use it without a world for values they keep before their body exists.
bool Accept(WorldData* world, bool ok, std::string_view call, std::string_view reason);
inline bool Accept(WorldData& world, bool ok, std::string_view call, std::string_view reason) {
    return Accept(&world, ok, call, reason);
}

inline bool IsPositiveFinite(float f) {
    return IsFinite(f) && f > 0.0f;
}
inline bool IsNonNegativeFinite(float f) {
    return IsFinite(f) && f >= 0.0f;
}
inline bool IsPositiveFinite(const vec3& v) {
    return IsPositiveFinite(v.x) && IsPositiveFinite(v.y) && IsPositiveFinite(v.z);
}
inline bool IsUsableRotation(const quat& q) {
    if (!IsFinite(q)) return false;
    float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return len2 > 1e-6f;
}

}  // namespace engine::physics::detail
