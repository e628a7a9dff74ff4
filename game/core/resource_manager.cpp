/*
 * Counts background changes and refills the usable names from the full list.
 */
#include "game/core/resource_manager.h"

namespace game {

void ResourceManager::ChangeBackground(engine::Camera* /*cam*/) {
    ++counter;
}

void ResourceManager::ReloadName() {
    usedName = names;
}

}  // namespace game
