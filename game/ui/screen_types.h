// Registers the screen controller, the screens' components and their public operations by name,
// for the scene, the screen templates under "Prefabs/UI/" and the scenario runner.
#pragma once

namespace game {

void RegisterScreenTypes();

}  // namespace game
