// An object tree stored as JSON ("prefab"): objects with their placement and components, the
// components' fields, and references between the template's own objects and components.
// Everything is checked and converted when the template loads, so making a copy only creates
// objects and copies ready values.
//
//   {"name": "Stage1", "id": "root", "tag": "Untagged", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//    "components": [{"type": "LevelController", "id": "lc", "enabled": true,
//                    "fields": {"cam": {"object": "camera"}, "camMove": {"component": "rig"},
//                               "height": 40, "skins": ["Prefabs/Skins/Ball0"]}}],
//    "children": [ ...objects of the same shape... ]}
//
// Only "name" (objects) and "type" (components) are required; "rotation" is Euler degrees.
// Unknown keys are errors too, so a misspelt key never goes unnoticed. So are sizes no game
// content comes near (the largest stage has about 640 objects and 750 components, at most 5 on
// one object): a template holds at most kMostTemplateObjects objects and
// kMostTemplateComponents components, at most kMostComponentsPerObject of them on one object.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/resources/resource.h"
#include "engine/scene/ids.h"

namespace engine {

inline constexpr size_t kMostTemplateObjects = 10000;
inline constexpr size_t kMostTemplateComponents = 10000;
inline constexpr size_t kMostComponentsPerObject = 64;

class ComponentRegistry;
class LoadJob;
class Resources;

namespace internal {
struct TemplateData;
}

class Template : public Resource {
public:
    ENGINE_RESOURCE(Template, Resource)
    explicit Template(std::unique_ptr<internal::TemplateData> data);
    ~Template() override;

    // Checks and converts a template; none (and *error) when it is invalid. Assets it names are
    // loaded through resources, component types come from registry (null: the ones resources uses).
    static std::shared_ptr<Template> FromJson(const nlohmann::json& data, Resources& resources,
                                              std::string* error,
                                              const ComponentRegistry* registry = nullptr);
    // The ".json" loader of Resources: logs one warning naming the file and the problem.
    static std::shared_ptr<Resource> LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources& resources);
    // The same in two pieces (the text read, then the objects checked and converted), for
    // asynchronous loads under a frame budget.
    static std::unique_ptr<LoadJob> LoadFileJob(const std::filesystem::path& file,
                                                std::string_view resourcePath,
                                                Resources& resources);

    // Name of the root object.
    const std::string& name() const;
    size_t objectCount() const;

    // Builds a copy (under parent, keeping the template's local placement, or at the scene
    // root); its components get their created and enabled calls, parents first, once the
    // whole copy is built. Returns the copy's root; null if parent is in another scene.
    Object* Instantiate(Scene& scene, Object* parent = nullptr) const;
    // The same, with the root placed at a world position and rotation.
    Object* InstantiateAt(Scene& scene, Object* parent, glm::vec3 worldPosition,
                          glm::quat worldRotation) const;

private:
    Object* Build(Scene& scene, Object* parent, const glm::vec3* worldPosition,
                  const glm::quat* worldRotation) const;

    std::unique_ptr<internal::TemplateData> data_;
};

}  // namespace engine
