// UTF-8 reading for text layout: malformed bytes never stop the text, they read as U+FFFD.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// The code point starting at text[*at], moving *at past it. A malformed or cut-off sequence,
// an overlong form or a surrogate gives U+FFFD and moves on by one byte.
uint32_t NextCodePoint(std::string_view text, size_t* at);

}  // namespace engine
