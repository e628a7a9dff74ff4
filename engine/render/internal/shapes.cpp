// Built-in mesh generators: low-poly but round enough to shade smoothly.
#include "engine/render/internal/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace engine::render::detail {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class MeshBuilder {
public:
    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal) {
        data_.vertices.push_back({position, normal});
        return static_cast<uint32_t>(data_.vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }
    // a, b, c, d counter-clockwise seen from outside.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    MeshData Finish() {
        data_.ComputeBounds();
        return std::move(data_);
    }

private:
    MeshData data_;
};

// A face of the unit cube: its outward normal and two edge directions with u x v = normal.
struct CubeFace {
    glm::vec3 normal;
    glm::vec3 u;
    glm::vec3 v;
};

constexpr CubeFace kCubeFaces[] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// Rings of a round body about the y axis, from the top pole down. Each ring has a height, a
// radius and the normal's vertical and horizontal parts; consecutive rings are joined.
struct Ring {
    float y;
    float radius;
    float normalY;
    float normalOut;
};

void AddRings(MeshBuilder& mesh, const std::vector<Ring>& rings, int segments) {
    std::vector<uint32_t> previous;
    for (size_t r = 0; r < rings.size(); ++r) {
        std::vector<uint32_t> current;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi);
            const float n = std::sin(phi);
            const Ring& ring = rings[r];
            current.push_back(mesh.Vertex({ring.radius * c, ring.y, ring.radius * n},
                                          {ring.normalOut * c, ring.normalY, ring.normalOut * n}));
        }
        if (r > 0) {
            const bool topIsPole = rings[r - 1].radius == 0.0f;
            const bool bottomIsPole = rings[r].radius == 0.0f;
            for (int s = 0; s < segments; ++s) {
                const uint32_t a = previous[s], d = previous[s + 1];
                const uint32_t b = current[s], c = current[s + 1];
                // Seen from outside, going round is +phi and going down is the next ring.
                if (!topIsPole) mesh.Triangle(a, d, c);
                if (!bottomIsPole) mesh.Triangle(a, c, b);
            }
        }
        previous = std::move(current);
    }
}

// Rings of a half sphere of radius 0.5 centred at centreY, from angle `from` to `to` measured
// from the top pole.
void AppendSphereRings(std::vector<Ring>& rings, float centreY, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float theta = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const float up = std::cos(theta);
        float out = std::sin(theta);
        if (std::fabs(out) < 1e-6f) out = 0.0f;  // an exact pole, so it is joined as one
        rings.push_back({centreY + 0.5f * up, 0.5f * out, up, out});
    }
}

}  // namespace

MeshData MakeSphere(int segments, int rings) {
    MeshBuilder mesh;
    std::vector<Ring> list;
    AppendSphereRings(list, 0.0f, 0.0f, kPi, rings);
    AddRings(mesh, list, segments);
    return mesh.Finish();
}

MeshData MakeBox() {
    MeshBuilder mesh;
    for (const CubeFace& f : kCubeFaces) {
        const glm::vec3 c = 0.5f * f.normal;
        const glm::vec3 u = 0.5f * f.u;
        const glm::vec3 v = 0.5f * f.v;
        mesh.Quad(mesh.Vertex(c - u - v, f.normal), mesh.Vertex(c + u - v, f.normal),
                  mesh.Vertex(c + u + v, f.normal), mesh.Vertex(c - u + v, f.normal));
    }
    return mesh.Finish();
}

MeshData MakeRoundedBox(float radius, int edgeSteps) {
    // Grid lines across a face: edgeSteps lines into each rounded band, spaced so the normal
    // turns by equal angles (0 to 45 degrees on this face; the neighbour face does the rest).
    std::vector<float> lines;
    const float inner = 0.5f - radius;
    for (int j = edgeSteps; j >= 0; --j)
        lines.push_back(-inner - radius * std::tan(0.25f * kPi * j / edgeSteps));
    for (int j = 0; j <= edgeSteps; ++j)
        lines.push_back(inner + radius * std::tan(0.25f * kPi * j / edgeSteps));
    const int count = static_cast<int>(lines.size());

    MeshBuilder mesh;
    for (const CubeFace& f : kCubeFaces) {
        std::vector<uint32_t> grid;
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                const glm::vec3 onCube = 0.5f * f.normal + lines[i] * f.u + lines[j] * f.v;
                const glm::vec3 core = glm::clamp(onCube, glm::vec3(-inner), glm::vec3(inner));
                const glm::vec3 normal = glm::normalize(onCube - core);
                grid.push_back(mesh.Vertex(core + radius * normal, normal));
            }
        }
        for (int i = 0; i + 1 < count; ++i) {
            for (int j = 0; j + 1 < count; ++j) {
                mesh.Quad(grid[i * count + j], grid[(i + 1) * count + j],
                          grid[(i + 1) * count + j + 1], grid[i * count + j + 1]);
            }
        }
    }
    return mesh.Finish();
}

MeshData MakeCylinder(int segments) {
    MeshBuilder mesh;
    AddRings(mesh, {{0.5f, 0.5f, 0.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 1.0f}}, segments);
    // Flat caps with their own vertices, so the rim stays sharp.
    for (float side : {1.0f, -1.0f}) {
        const glm::vec3 normal{0.0f, side, 0.0f};
        const uint32_t centre = mesh.Vertex({0.0f, 0.5f * side, 0.0f}, normal);
        std::vector<uint32_t> rim;
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            rim.push_back(
                mesh.Vertex({0.5f * std::cos(phi), 0.5f * side, 0.5f * std::sin(phi)}, normal));
        }
        for (int s = 0; s < segments; ++s) {
            if (side > 0)
                mesh.Triangle(centre, rim[s + 1], rim[s]);
            else
                mesh.Triangle(centre, rim[s], rim[s + 1]);
        }
    }
    return mesh.Finish();
}

MeshData MakeCapsule(int segments, int capRings) {
    MeshBuilder mesh;
    std::vector<Ring> rings;
    AppendSphereRings(rings, 0.5f, 0.0f, 0.5f * kPi, capRings);
    AppendSphereRings(rings, -0.5f, 0.5f * kPi, kPi, capRings);
    AddRings(mesh, rings, segments);
    return mesh.Finish();
}

MeshData MakePlane() {
    MeshBuilder mesh;
    const glm::vec3 n{0, 1, 0};
    const glm::vec3 u{0, 0, 0.5f};
    const glm::vec3 v{0.5f, 0, 0};
    mesh.Quad(mesh.Vertex(-u - v, n), mesh.Vertex(u - v, n), mesh.Vertex(u + v, n),
              mesh.Vertex(-u + v, n));
    return mesh.Finish();
}

}  // namespace engine::render::detail
