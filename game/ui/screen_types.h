// Registers the screen controller, the screens' components and their public operations by name,
// for the scene, the screen templates under "Prefabs/UI/" and the scenario runner.
#pragma once

namespace engine {
class ComponentRegistry;
class Operations;
}  // namespace engine

namespace game {

void RegisterScreenTypes(engine::ComponentRegistry& registry, engine::Operations& operations);

}  // namespace game
