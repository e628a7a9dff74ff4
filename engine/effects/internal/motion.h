// Particle motion under constant acceleration and linear drag (dv/dt = g - k v), solved exactly
// over each step, so the path does not depend on the frame rate.
#pragma once

#include <cmath>

#include <glm/vec3.hpp>

namespace engine::effects::detail {

// The step's factors, the same for every particle of a system: v' = v e + g f and
// x' = x + v f + g h, with e = exp(-k t), f = (1 - e) / k and h = (t - f) / k.
struct Drift {
    float e = 1.0f;
    float f = 0.0f;
    float h = 0.0f;

    Drift(float drag, float dt) {
        const double k = drag;
        const double t = dt;
        const double x = k * t;
        if (x < 1e-4) {
            // The series keeps f and h accurate for small k t, and gives the drag-free f = t,
            // h = t^2 / 2 at k = 0.
            e = float(1.0 - x + x * x * 0.5);
            f = float(t * (1.0 - x * 0.5 + x * x / 6.0));
            h = float(t * t * (0.5 - x / 6.0 + x * x / 24.0));
        } else {
            const double em1 = std::expm1(-x);
            const double fk = -em1 / k;
            e = float(1.0 + em1);
            f = float(fk);
            h = float((t - fk) / k);
        }
    }

    // Moves position and velocity on by the step.
    void Apply(glm::vec3& position, glm::vec3& velocity, const glm::vec3& gravity) const {
        position += velocity * f + gravity * h;
        velocity = velocity * e + gravity * f;
    }
};

}  // namespace engine::effects::detail
