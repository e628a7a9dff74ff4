// One rich-text tag read from between '<' and '>' (see rich_text.h for the tags).
#pragma once

#include <string_view>

#include <glm/vec4.hpp>

namespace engine::internal {

enum class TagKind { Color, Size, Bold, Sprite };

struct Tag {
    TagKind kind = TagKind::Bold;
    bool closing = false;
    glm::vec4 color{1.0f};  // Color
    float size = 0;         // Size: pixels, or a fraction when percent
    bool percent = false;   // Size
    int sprite = -1;        // Sprite
};

// Reads the inside of a tag ("color=#FF8800", "/b"); false when it is not a well-formed tag.
bool ReadTag(std::string_view inside, Tag* out);

}  // namespace engine::internal
