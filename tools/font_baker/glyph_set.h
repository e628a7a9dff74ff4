// What goes into the game's font atlas: every character the screens show and the icons, each
// icon under the name the game's data files use.
#pragma once

#include <span>
#include <string_view>

namespace font_baker {

struct IconEntry {
    std::string_view name;
    int codePoint;  // where the icon font keeps it (its private-use area)
};

// Text characters, in baking order: printable ASCII, then the few symbols the screens use.
std::span<const int> TextCodePoints();
// Icons, in baking order; their code points are the icon font's own.
std::span<const IconEntry> Icons();

}  // namespace font_baker
