/*
 * Decodes one UTF-8 sequence per call: the lead byte gives the length and the top bits, each
 * continuation byte adds six more.
 */
#include "engine/text/utf8.h"

namespace engine {

uint32_t NextCodePoint(std::string_view text, size_t* at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(*at);
    int length = 0;
    uint32_t code = 0;
    uint32_t smallest = 0;  // below this the sequence is an overlong form
    if (lead < 0x80) {
        ++*at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, smallest = 0x10000;
    } else {
        ++*at;
        return kReplacementCharacter;
    }
    // Must come before the loop, which reads up to length - 1 bytes past *at.
    if (*at + length > text.size()) {
        ++*at;
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const uint8_t next = byte(*at + i);
        if ((next & 0xC0) != 0x80) {
            // Skipping just the lead byte lets a valid character that starts at next still be
            // read.
            ++*at;
            return kReplacementCharacter;
        }
        // E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = code << 6 | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++*at;
        return kReplacementCharacter;
    }
    *at += length;
    return code;
}

}  // namespace engine
