// Registers the engine's own components (camera, rigid bodies, colliders, audio sources, animators,
// particle systems, renderers, the UI's) by name, so data files can use them. Safe to call more
// than once.
#pragma once

namespace engine {

void RegisterEngineTypes();

}  // namespace engine
