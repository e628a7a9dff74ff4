// Meshes the renderer draws: the built-in shapes (sphere, box, rounded box, cylinder, capsule,
// plane), each of unit size and scaled by its object's transform, and meshes from data files
// (Wavefront OBJ, resource extension ".obj"). Triangles wind counter-clockwise seen from outside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/resources/resource.h"

namespace engine {

class Resources;

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    // A sphere holding every vertex, for culling.
    glm::vec3 boundsCenter{0.0f};
    float boundsRadius = 0.0f;

    size_t triangleCount() const { return indices.size() / 3; }
    // Sets the bounding sphere from the vertices.
    void ComputeBounds();
};

// The built-in shapes. Each fits the unit cube around its origin (sphere, box and rounded box of
// size 1, cylinder of diameter 1 and height 1, a 1 x 1 plane facing up), except the capsule: a
// diameter of 1 and a height of 2, its rounded ends centred 0.5 above and below the origin.
enum class MeshShape : uint8_t { Sphere, Box, RoundedBox, Cylinder, Capsule, Plane };

std::optional<MeshShape> MeshShapeFromName(std::string_view name);
std::string_view MeshShapeName(MeshShape shape);
// The shape's mesh, made on first use and shared.
std::shared_ptr<const MeshData> BuiltinMesh(MeshShape shape);

// A mesh loaded from a data file.
class Mesh : public Resource {
public:
    ENGINE_RESOURCE(Mesh, Resource)
    explicit Mesh(std::shared_ptr<const MeshData> data) : data_(std::move(data)) {}

    const MeshData& data() const { return *data_; }
    const std::shared_ptr<const MeshData>& sharedData() const { return data_; }

    // Reads Wavefront OBJ text: "v x y z", "vn x y z", "f" with 1-based or negative indices in
    // the forms v, v/t, v//n and v/t/n (polygons become fans); other lines are ignored. Missing
    // normals are smoothed from the faces. None (with *error) when the text is malformed.
    static std::shared_ptr<Mesh> FromObj(std::string_view text, std::string* error);
    // The ".obj" loader of Resources: logs a warning for a malformed file.
    static std::shared_ptr<Resource> LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&);

private:
    std::shared_ptr<const MeshData> data_;
};

}  // namespace engine
