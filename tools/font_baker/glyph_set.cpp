/*
 * Holds the fixed tables of what gets baked and hands them out as spans. The text table is
 * computed at compile time from the printable ASCII range and a short symbol list, while the icon
 * table is written out in full. Both live as long as the program, so the spans never dangle. The
 * order of the entries is the order in which the glyphs are rendered and listed in the font file.
 */
#include "glyph_set.h"

#include <array>

namespace font_baker {

namespace {

constexpr int kFirstPrintable = 0x20;
constexpr int kLastPrintable = 0x7E;

// Multiplication sign, bullet, ellipsis, copyright sign, en dash.
constexpr std::array<int, 5> kSymbols = {0x00D7, 0x2022, 0x2026, 0x00A9, 0x2013};

constexpr auto MakeTextCodePoints() {
    // Both ends of the range count: 0x7E - 0x20 + 1 = 95 characters, plus 5 symbols, makes 100
    // entries, which the two loops fill exactly.
    std::array<int, (kLastPrintable - kFirstPrintable + 1) + kSymbols.size()> codes{};
    size_t at = 0;
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c)
        codes[at++] = c;
    for (int symbol : kSymbols)
        codes[at++] = symbol;
    return codes;
}

constexpr auto kTextCodePoints = MakeTextCodePoints();

// The icon font's code points. A coin is drawn from two of them ("circle" under "dollar"), which
// the sprite table puts together.
constexpr IconEntry kIcons[] = {
    {"circle", 0xF111},     {"dollar", 0xF155},       {"gear", 0xF013},
    {"lock", 0xF023},       {"unlock", 0xF09C},       {"play", 0xF04B},
    {"pause", 0xF04C},      {"home", 0xF015},         {"sound-on", 0xF028},
    {"sound-off", 0xF026},  {"music", 0xF001},        {"vibration", 0xF10B},
    {"arrow-left", 0xF060}, {"arrow-right", 0xF061},  {"arrow-up", 0xF062},
    {"arrow-down", 0xF063}, {"chevron-left", 0xF053}, {"chevron-right", 0xF054},
    {"arrows-h", 0xF07E},   {"hand-pointer", 0xF25A}, {"retry", 0xF01E},
    {"star", 0xF005},       {"star-outline", 0xF006}, {"check", 0xF00C},
    {"cart", 0xF07A},       {"bag", 0xF290},          {"close", 0xF00D},
    {"trophy", 0xF091},     {"gift", 0xF06B},         {"bolt", 0xF0E7},
    {"expand", 0xF065},     {"ball", 0xF1E3},         {"brush", 0xF1FC},
    {"heart", 0xF004},      {"plus", 0xF067},         {"question", 0xF128},
};

}  // namespace

std::span<const int> TextCodePoints() {
    return kTextCodePoints;
}

std::span<const IconEntry> Icons() {
    return kIcons;
}

}  // namespace font_baker
