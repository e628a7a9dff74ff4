// Registers the screens between levels (the main menu, the skin shop with its cells, preview and
// treasure panel, the settings and pause dialogs) and their public operations by name.
#pragma once

namespace engine {
class ComponentRegistry;
class Operations;
}  // namespace engine

namespace game {

void RegisterMenuScreenTypes(engine::ComponentRegistry& registry, engine::Operations& operations);

}  // namespace game
