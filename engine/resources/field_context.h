// What a component field's value can refer to: the objects and components of its own template.
// FieldParseContext serves the one-time conversion when a template loads; FieldContext maps the
// template-local ids to the objects and components of the copy being made.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Component;
class ComponentType;
class Object;
class Resources;
class Scene;

// The template-local ids ("id" keys) of a template's objects and components, as indices in
// creation order.
struct TemplateLocalIds {
    std::map<std::string, int, std::less<>> objects;
    std::map<std::string, int, std::less<>> components;
};

// Available while a template loads and converts its field values.
class FieldParseContext {
public:
    FieldParseContext(const TemplateLocalIds& ids,
                      std::span<const ComponentType* const> componentTypes, Resources& resources)
        : ids_(&ids), componentTypes_(componentTypes), resources_(&resources) {}

    // Index of the object or component with that local id; -1 if there is none.
    int ObjectIndex(std::string_view localId) const;
    int ComponentIndex(std::string_view localId) const;
    const ComponentType& ComponentTypeAt(int index) const { return *componentTypes_[index]; }
    Resources& resources() const { return *resources_; }

private:
    const TemplateLocalIds* ids_;
    std::span<const ComponentType* const> componentTypes_;
    Resources* resources_;
};

// Available while the fields of a new copy are set.
class FieldContext {
public:
    FieldContext(Scene& scene, Resources& resources, const std::string& templatePath,
                 const TemplateLocalIds& ids, std::span<Object* const> objects,
                 std::span<Component* const> components)
        : scene_(&scene),
          resources_(&resources),
          templatePath_(&templatePath),
          ids_(&ids),
          objects_(objects),
          components_(components) {}

    // The copy's object or component at a template index (-1: none).
    Object* object(int index) const { return index >= 0 ? objects_[index] : nullptr; }
    Component* component(int index) const { return index >= 0 ? components_[index] : nullptr; }
    // The copy's object or component that has this template-local id; null if none has.
    Object* FindObject(std::string_view localId) const;
    Component* FindComponent(std::string_view localId) const;

    Scene& scene() const { return *scene_; }
    Resources& resources() const { return *resources_; }
    const std::string& templatePath() const { return *templatePath_; }

private:
    Scene* scene_;
    Resources* resources_;
    const std::string* templatePath_;
    const TemplateLocalIds* ids_;
    std::span<Object* const> objects_;
    std::span<Component* const> components_;
};

}  // namespace engine
