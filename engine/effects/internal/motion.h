// Particle motion under constant acceleration and linear drag (dv/dt = g - k v), solved exactly
// over each step, so the path does not depend on the frame rate.
#pragma once

#include <cmath>

#include <glm/vec3.hpp>

namespace engine::effects::detail {

// Moves position and velocity on by dt seconds.
inline void Drift(glm::vec3& position, glm::vec3& velocity, const glm::vec3& gravity, float drag,
                  float dt) {
    // v(t) = v0 e + g f and x(t) = x0 + v0 f + g h, with e = exp(-k t), f = (1 - e) / k and
    // h = (t - f) / k. For small k t the series keeps f and h accurate (and gives the drag-free
    // f = t, h = t^2 / 2 at k = 0).
    const double k = drag;
    const double t = dt;
    const double x = k * t;
    double e, f, h;
    if (x < 1e-4) {
        e = 1.0 - x + x * x * 0.5;
        f = t * (1.0 - x * 0.5 + x * x / 6.0);
        h = t * t * (0.5 - x / 6.0 + x * x / 24.0);
    } else {
        const double em1 = std::expm1(-x);
        e = 1.0 + em1;
        f = -em1 / k;
        h = (t - f) / k;
    }
    position += velocity * float(f) + gravity * float(h);
    velocity = velocity * float(e) + gravity * float(f);
}

}  // namespace engine::effects::detail
