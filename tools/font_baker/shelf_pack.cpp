/*
 * Sorts a separate list of pointers, so the caller's list keeps its order while the positions land
 * in the glyphs themselves. Glyphs without a bitmap are left out and keep their old position.
 */
#include "shelf_pack.h"

#include <algorithm>

namespace font_baker {

bool PackShelves(std::vector<BakedGlyph*>& glyphs, int size, int gap) {
    std::vector<BakedGlyph*> order;
    for (BakedGlyph* glyph : glyphs) {
        if (glyph->width > 0) order.push_back(glyph);
    }
    std::stable_sort(order.begin(), order.end(), [](const BakedGlyph* a, const BakedGlyph* b) {
        return a->height > b->height;
    });
    int x = gap, y = gap, shelfHeight = 0;
    for (BakedGlyph* glyph : order) {
        if (x + glyph->width + gap > size) {
            x = gap;
            y += shelfHeight + gap;
            shelfHeight = 0;
        }
        // Checked again after the wrap: a glyph may be too wide even for an empty shelf.
        if (x + glyph->width + gap > size || y + glyph->height + gap > size) return false;
        glyph->atlasX = x;
        glyph->atlasY = y;
        x += glyph->width + gap;
        shelfHeight = std::max(shelfHeight, glyph->height);
    }
    return true;
}

}  // namespace font_baker
