// Teaches a resource cache to read fonts (".font") and sprite tables (".sprites"). The engine
// does it for its own cache; a cache made on its own reads neither until this is called.
#pragma once

namespace engine {

class Resources;

// Adds the font and sprite table loaders, after the extensions the cache knows already.
void RegisterTextLoaders(Resources& resources);

}  // namespace engine
