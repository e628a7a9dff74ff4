// Places glyph bitmaps on shelves in a square atlas: tallest first, left to right, a new shelf
// when a row is full. Deterministic: ties go by the order the glyphs were given in.
#pragma once

#include <vector>

#include "font_face.h"

namespace font_baker {

// Sets atlasX/atlasY of every glyph with a bitmap, leaving gap texels between neighbours; false
// when they do not fit in size x size.
bool PackShelves(std::vector<BakedGlyph*>& glyphs, int size, int gap);

}  // namespace font_baker
