// Registers the device-adaptation components and their operations by name.
#pragma once

namespace game {

void RegisterDeviceTypes();

}  // namespace game
