// Registers the engine's own components (camera, rigid bodies, colliders, audio sources, animators,
// particle systems, renderers, the UI's) by name, so data files can use them. Safe to call more
// than once. Every engine registers them in its own tables as it is made.
#pragma once

namespace engine {

class ComponentRegistry;
class Operations;

void RegisterEngineTypes(ComponentRegistry& registry, Operations& operations);
// The same in the process-wide tables, for a program that reads templates outside any engine.
void RegisterEngineTypes();

}  // namespace engine
