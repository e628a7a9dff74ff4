// Rich text: a label's text with a few tags, parsed once into runs of one style each.
//
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>   colour of the enclosed text
//   <size=N> ... </size>                                size in pixels (per em)
//   <size=N%> ... </size>                               size relative to the enclosing size
//   <b> ... </b>                                        bold
//   <sprite=N>                                          inline sprite N of the sprite table
//
// Tags nest. Tag names are case-insensitive; values take no spaces or quotes. Anything that is
// not a well-formed tag, a closing tag with nothing open to close, and an opening tag that is
// never closed stay in the text as typed: no text is ever dropped. A closing tag closes the
// innermost open tag of its name; tags opened inside it and still open stay as typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// A size relative to the label's size, or in pixels, times a factor from enclosing % tags.
struct RunSize {
    bool pixels = false;  // false: factor x the label's size
    float value = 1.0f;

    float Resolve(float labelSize) const { return pixels ? value : labelSize * value; }
    friend bool operator==(const RunSize&, const RunSize&) = default;
};

struct TextRun {
    std::string text;                // UTF-8; empty for a sprite run
    std::optional<glm::vec4> color;  // none: the label's colour
    RunSize size;
    bool bold = false;
    int sprite = -1;     // >= 0: an inline sprite instead of text
    std::string source;  // a sprite run's tag as typed, shown when the sprite does not exist

    bool isSprite() const { return sprite >= 0; }
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct RichText {
    std::vector<TextRun> runs;

    // Parses the tags above. Adjacent text of the same style is one run.
    static RichText Parse(std::string_view text);
    // The whole text as one run, tags and all.
    static RichText Plain(std::string_view text);
    // The text as it reads, without the tags that were applied (a sprite as U+FFFC).
    std::string VisibleText() const;
};

}  // namespace engine
