// Registers the in-level display, the leave dialog and the two result screens (their data-file
// fields and public operations by name); called from RegisterScreenTypes.
#pragma once

namespace engine {
class ComponentRegistry;
class Operations;
}  // namespace engine

namespace game {

void RegisterPlayScreenTypes(engine::ComponentRegistry& registry, engine::Operations& operations);

}  // namespace game
