// Bounding spheres four at a time, each value of the four side by side, so that culling tests
// four spheres with each instruction where the target has vector registers (and lane by lane,
// with the same answers, where it has not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine::render::detail {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));
constexpr size_t kLaneCount = 4;

// WebAssembly without its SIMD extension has no vector registers: there each vector operation
// is written out lane by lane, more code for the page to download than testing one sphere at a
// time, so the culling there takes the one-sphere tests (the same answers).
#if defined(__wasm__) && !defined(__wasm_simd128__)
#define ROLLKICK_SPHERES_ONE_AT_A_TIME 1
#else
#define ROLLKICK_SPHERES_ONE_AT_A_TIME 0
#endif

struct SphereLanes {
    Lanes x{};
    Lanes y{};
    Lanes z{};
    Lanes radius{};
};

// Sized for `count` spheres, whole groups of four; the lanes past the last sphere are ignored.
inline void SizeSphereLanes(std::vector<SphereLanes>& spheres, size_t count) {
    spheres.resize((count + kLaneCount - 1) / kLaneCount);
}

inline void SetSphere(std::vector<SphereLanes>& spheres, size_t i, const glm::vec3& centre,
                      float radius) {
    SphereLanes& group = spheres[i / kLaneCount];
    const size_t lane = i % kLaneCount;
    group.x[lane] = centre.x;
    group.y[lane] = centre.y;
    group.z[lane] = centre.z;
    group.radius[lane] = radius;
}

// The centre of sphere `lane` of a group.
inline glm::vec3 CentreOf(const SphereLanes& group, size_t lane) {
    return {group.x[lane], group.y[lane], group.z[lane]};
}

// The lanes' magnitudes, as std::fabs gives them: the sign bit cleared (a cast between vector
// types of one size keeps the bits).
inline Lanes AbsoluteLanes(Lanes v) {
    return (Lanes)((LaneMask)v & 0x7fffffff);
}

}  // namespace engine::render::detail
