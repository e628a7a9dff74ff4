// Registers the UI's components by name for data files (screen templates under "Prefabs/UI/").
// Safe to call more than once. engine/ui/README.md lists every field.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterUiTypes(ComponentRegistry& registry);

}  // namespace engine
