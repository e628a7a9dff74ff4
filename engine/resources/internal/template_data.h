// A loaded template, ready to copy: objects in creation order (parents before children),
// components with their resolved types and converted field values.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/resources/component_registry.h"
#include "engine/resources/field_context.h"
#include "engine/resources/internal/prepared_fields.h"

namespace engine::internal {

struct ObjectSpec {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int parent = -1;  // index in TemplateData::objects; -1 for the root
};

struct ComponentSpec {
    std::shared_ptr<const ComponentType> type;
    int object = 0;  // index in TemplateData::objects
    bool enabled = true;
    // Its fields in TemplateData::fields.
    size_t firstField = 0;
    size_t fieldCount = 0;
};

struct TemplateData {
    std::vector<ObjectSpec> objects;        // objects[0] is the root
    std::vector<ComponentSpec> components;  // grouped by object, in object order
    // Declared after components: the values are unmade through the fields of their types.
    PreparedFields fields;
    TemplateLocalIds ids;
    Resources* resources = nullptr;  // what loaded it; custom fields may load through it
};

}  // namespace engine::internal
