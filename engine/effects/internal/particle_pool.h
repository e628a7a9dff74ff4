// Fixed-capacity particle storage: the renderer's records and the simulation's own state side by
// side, live ones packed at the front. Memory is only taken by Resize, never per particle.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/effects/particle.h"

namespace engine::effects::detail {

// What the simulation keeps about a particle beyond what it shows.
struct ParticleState {
    glm::vec3 position{0.0f};  // in the system's simulation space
    glm::vec3 velocity{0.0f};
    glm::vec3 axis{0.0f, 0.0f, 1.0f};  // in the simulation space
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
    float spin = 0.0f;  // radians per second
};

class ParticlePool {
public:
    size_t capacity() const { return views_.size(); }
    size_t count() const { return count_; }
    bool full() const { return count_ == views_.size(); }

    // Makes room for exactly `capacity` particles, keeping the first ones that fit.
    void Resize(size_t capacity) {
        count_ = std::min(count_, capacity);
        views_.resize(capacity);
        states_.resize(capacity);
        views_.shrink_to_fit();
        states_.shrink_to_fit();
    }
    // The next free slot, now live; only while not full.
    size_t Add() { return count_++; }
    // Frees a slot by moving the last live particle into it.
    void RemoveAt(size_t index) {
        --count_;
        views_[index] = views_[count_];
        states_[index] = states_[count_];
    }
    void Clear() { count_ = 0; }

    ParticleState& state(size_t index) { return states_[index]; }
    Particle& view(size_t index) { return views_[index]; }
    std::span<const Particle> views() const { return {views_.data(), count_}; }

private:
    std::vector<Particle> views_;
    std::vector<ParticleState> states_;
    size_t count_ = 0;
};

}  // namespace engine::effects::detail
