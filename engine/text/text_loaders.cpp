/*
 * Ties file extensions to the load functions of the font and sprite table classes; fonts get a job
 * loader as well.
 */
#include "engine/text/text_loaders.h"

#include "engine/resources/resources.h"
#include "engine/text/font_atlas.h"
#include "engine/text/sprite_table.h"

namespace engine {

void RegisterTextLoaders(Resources& resources) {
    resources.RegisterLoader(".font", &FontAtlas::LoadFile);
    resources.RegisterJobLoader(".font", &FontAtlas::LoadFileJob);
    resources.RegisterLoader(".sprites", &SpriteTable::LoadFile);
}

}  // namespace engine
