// Mesh data, the built-in shapes by name, and mesh files; see mesh.h.
#include "engine/render/mesh.h"

#include <array>
#include <iterator>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/render/internal/obj_reader.h"
#include "engine/render/internal/shapes.h"

namespace engine {
namespace {

// Supplies mesh geometry from two sources: built-in shapes, generated in code and cached one per
// shape, and OBJ text parsed into a new Mesh. Loading a file reads it whole, hands the text to
// FromObj and turns a failure into one warning and a null result. The length of this table also
// sizes the cache, which is indexed by the enum's value, so each shape needs a row here.
constexpr std::pair<MeshShape, std::string_view> kShapeNames[] = {
    {MeshShape::Sphere, "Sphere"},         {MeshShape::Box, "Box"},
    {MeshShape::RoundedBox, "RoundedBox"}, {MeshShape::Cylinder, "Cylinder"},
    {MeshShape::Capsule, "Capsule"},       {MeshShape::Plane, "Plane"},
};

MeshData MakeShape(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere:
            return render::detail::MakeSphere(24, 14);
        case MeshShape::Box:
            return render::detail::MakeBox();
        case MeshShape::RoundedBox:
            return render::detail::MakeRoundedBox(0.12f, 1);
        case MeshShape::Cylinder:
            return render::detail::MakeCylinder(24);
        case MeshShape::Capsule:
            return render::detail::MakeCapsule(24, 6);
        case MeshShape::Plane:
            return render::detail::MakePlane();
    }
    // Reached only for a value that is no named shape; MeshShapeName falls back to "Box" in the
    // same way.
    return render::detail::MakeBox();
}

}  // namespace

void MeshData::ComputeBounds() {
    // There is no first vertex to start from, so earlier bounds are replaced by a point at the
    // origin.
    if (vertices.empty()) {
        boundsCenter = glm::vec3(0.0f);
        boundsRadius = 0.0f;
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the box: a mesh
    // spanning x = 5 to 7 is centred at 6, not at 3.5.
    glm::vec3 low = vertices[0].position;
    glm::vec3 high = low;
    for (const MeshVertex& v : vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    boundsCenter = 0.5f * (low + high);
    float radius = 0.0f;
    // Needs a second pass, because the centre is known only after the first. Taking the farthest
    // vertex is tighter than half the box's diagonal: a ball of radius 0.5 gets about 0.5 instead
    // of 0.87.
    for (const MeshVertex& v : vertices)
        radius = glm::max(radius, glm::length(v.position - boundsCenter));
    boundsRadius = radius;
}

std::optional<MeshShape> MeshShapeFromName(std::string_view name) {
    for (const auto& [shape, text] : kShapeNames) {
        if (text == name) return shape;
    }
    return std::nullopt;
}

std::string_view MeshShapeName(MeshShape shape) {
    for (const auto& [known, text] : kShapeNames) {
        if (known == shape) return text;
    }
    return "Box";
}

std::shared_ptr<const MeshData> BuiltinMesh(MeshShape shape) {
    // Holds strong references for the rest of the program, so weak references to a built-in mesh
    // do not expire. The shape is used as an index unchecked and must be a named one.
    static std::array<std::shared_ptr<const MeshData>, std::size(kShapeNames)> made;
    auto& slot = made[static_cast<size_t>(shape)];
    if (!slot) slot = std::make_shared<const MeshData>(MakeShape(shape));
    return slot;
}

std::shared_ptr<Mesh> Mesh::FromObj(std::string_view text, std::string* error) {
    MeshData data;
    if (!render::detail::ReadObj(text, &data, error)) return nullptr;
    return std::make_shared<Mesh>(std::make_shared<const MeshData>(std::move(data)));
}

std::shared_ptr<Resource> Mesh::LoadFile(const std::filesystem::path& file,
                                         std::string_view resourcePath, Resources&) {
    std::string text;  // a file that cannot be opened reads as empty, which has no mesh
    const bool readFailed = ReadWholeFile(file, &text) == FileRead::kReadFailed;
    std::string error;
    std::shared_ptr<Mesh> mesh = readFailed ? nullptr : FromObj(text, &error);
    if (!mesh) {
        // The message is still empty after a failed read, because FromObj was never called to fill
        // it.
        if (error.empty()) error = "cannot be read";
        LogWarning("mesh '" + std::string(resourcePath) + "' (" + file.string() + "): " + error);
    }
    return mesh;
}

}  // namespace engine
