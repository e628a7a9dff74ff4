// A single-instance holder of colour, name, mesh and material tables set in the scene.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/camera.h"
#include "game/core/singleton_component.h"

namespace game {

class ResourceManager : public SingletonComponent<ResourceManager> {
public:
    ENGINE_COMPONENT(ResourceManager, engine::Component)
    static constexpr const char* kTypeName = "ResourceManager";

    std::vector<glm::vec4> color;
    std::vector<std::string> usedName;
    std::vector<std::string> names;
    // Meshes and materials are named by the objects and resources that carry them.
    std::vector<engine::ObjectRef> CharacterMesh;
    std::vector<engine::ObjectRef> CharacterMeshRender;
    std::vector<engine::ObjectRef> EnemyMesh;
    std::vector<engine::ObjectRef> EnemyMeshRender;
    std::vector<engine::ObjectRef> HostageMesh;
    std::vector<engine::ObjectRef> HostageMeshRender;
    std::vector<std::string> hostageMaterial;
    std::vector<std::string> clothMaterial;
    std::vector<std::string> hatMaterial;
    int maxColor = 5;
    int counter = 0;

    // Counts a background change; the camera itself is left as it is.
    void ChangeBackground(engine::Camera* cam);
    // Makes every name available again, in order.
    void ReloadName();
};

}  // namespace game
