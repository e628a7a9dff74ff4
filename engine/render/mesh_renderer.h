// MeshRenderer component: draws its object with a built-in shape or a mesh from a data file,
// placed, turned and scaled by the object's transform, in the material kept inline on it. Drawn
// while it is enabled and its object is active. Bad input (unknown names, unusable materials) is
// refused with one warning and the renderer keeps what it had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class Renderer;

class MeshRenderer : public Component {
public:
    ENGINE_COMPONENT(MeshRenderer, Component)
    MeshRenderer() = default;
    // The scene frees components without a disable call when it closes.
    ~MeshRenderer() override;

    // The built-in shape drawn when there is no mesh (a box until told otherwise).
    MeshShape shape() const { return shape_; }
    void SetShape(MeshShape shape);
    // A mesh from a data file, drawn instead of the shape; null goes back to the shape.
    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    // A built-in shape by name ("Sphere", "RoundedBox", ...) or the resource path of a mesh
    // file ("Meshes/Gem"); false (one warning) when it is neither.
    bool SetMeshByName(std::string_view name);

    const Material& material() const { return material_; }
    // False (one warning naming the bad value) when MaterialProblem finds one.
    bool SetMaterial(const Material& material);
    // Just the base colour, channels in 0..1.
    bool SetColor(const glm::vec3& color);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;

    // Tells the renderer it is registered with that its mesh or material changed.
    void Changed();

    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;  // place in the renderer's list while registered
    MeshShape shape_ = MeshShape::Box;
    std::shared_ptr<const Mesh> mesh_;
    Material material_;
};

}  // namespace engine
