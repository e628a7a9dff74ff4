// Registers the device-adaptation components and their operations by name.
#pragma once

namespace engine {
class ComponentRegistry;
class Operations;
}  // namespace engine

namespace game {

void RegisterDeviceTypes(engine::ComponentRegistry& registry, engine::Operations& operations);

}  // namespace game
