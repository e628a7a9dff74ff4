// Registers the audio components by name, so data files can use them. Safe to call more than
// once.
#pragma once

namespace engine {

class ComponentRegistry;

void RegisterAudioTypes(ComponentRegistry& registry);

}  // namespace engine
