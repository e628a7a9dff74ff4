// What every kind of tween is built from: the input guard and the start of a tween keyed by an
// object (its transform) or by one of its components.
#pragma once

#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/ids.h"
#include "engine/tween/tweens.h"

namespace engine::tween::internal {

inline bool Finite(float v) {
    return std::isfinite(v);
}
inline bool Finite(const glm::vec2& v) {
    return Finite(v.x) && Finite(v.y);
}
inline bool Finite(const glm::vec3& v) {
    return Finite(v.x) && Finite(v.y) && Finite(v.z);
}

// From start to goal at eased progress t; exactly the goal at the end, whatever the rounding.
template <class V>
V Between(const V& from, const V& goal, float t) {
    return t == 1.0f ? goal : from + (goal - from) * t;
}

// The one guard for tween inputs: a refused tween is logged once and never starts.
bool AcceptsInputs(const char* kind, bool finiteGoal, float duration);
template <class Goal>
bool Accepts(const char* kind, const Goal& goal, float duration) {
    return AcceptsInputs(kind, Finite(goal), duration);
}

// Starts a tween keyed by `key` (and `component`, null for the object's own transform).
Tween Launch(Object& key, ComponentId component, float duration, TweenBegin begin,
             Ease ease = Ease::OutQuad);

}  // namespace engine::tween::internal
