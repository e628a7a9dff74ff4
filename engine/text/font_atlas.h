// A font baked into a signed-distance atlas: glyph metrics, kerning, named icons and the atlas
// texels (one byte each). Loaded by resource path ("Fonts/Rounded") from a ".font" file and the
// ".png" it names; the format is described in engine/text/README.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/resources/resource.h"

namespace engine {

class LoadJob;
class Resources;

// One glyph, in pixels at the baked size (FontAtlas::size() per em), y up from the baseline.
struct Glyph {
    uint32_t code = 0;
    float advance = 0;   // how far the pen moves on
    float bearingX = 0;  // the quad's left edge, right of the pen
    float bearingY = 0;  // the quad's top edge, above the baseline
    float width = 0;     // quad size, distance margin included; 0 for glyphs with no outline
    float height = 0;
    glm::vec2 uvMin{0.0f};  // atlas rectangle in 0..1, top-left corner
    glm::vec2 uvMax{0.0f};

    bool drawable() const { return width > 0 && height > 0; }
};

class FontAtlas : public Resource {
public:
    ENGINE_RESOURCE(FontAtlas, Resource)
    // The parts of a font as read from its files; FromParts checks them.
    struct Parts {
        nlohmann::json metrics;  // the ".font" file
        int atlasWidth = 0;      // the decoded atlas
        int atlasHeight = 0;
        std::vector<uint8_t> atlasTexels;  // atlasWidth x atlasHeight, rows from the top
    };

    // A font from checked parts; none (and *error) when anything is out of place.
    static std::shared_ptr<FontAtlas> FromParts(Parts parts, std::string* error);
    // The ".font" loader of Resources: reads the metrics and the atlas file named in them (a
    // plain file name in the same folder); logs one warning naming the problem.
    static std::shared_ptr<Resource> LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources&);
    // The same load in steps (the metrics, then the atlas image), for loads spread over frames.
    static std::unique_ptr<LoadJob> LoadFileJob(const std::filesystem::path& file,
                                                std::string_view resourcePath, Resources&);

    // The glyph of a code point; null when the font lacks it.
    const Glyph* Find(uint32_t code) const;
    // The glyph to draw for a code point: its own, else '?', else an empty glyph.
    const Glyph& GlyphFor(uint32_t code) const;
    // Extra advance between two code points at the baked size (0 for most pairs).
    float Kerning(uint32_t first, uint32_t second) const;
    // The code point of a named icon ("gear"); none when the font has no such icon.
    std::optional<uint32_t> Icon(std::string_view name) const;
    const std::vector<std::pair<std::string, uint32_t>>& icons() const { return icons_; }
    const std::vector<Glyph>& glyphs() const { return glyphs_; }

    float size() const { return size_; }              // pixels per em of the baked glyphs
    float spread() const { return spread_; }          // atlas texels the distances reach out to
    float ascender() const { return ascender_; }      // above the baseline, positive
    float descender() const { return descender_; }    // below the baseline, negative
    float lineHeight() const { return lineHeight_; }  // baseline to baseline

    // Different for every atlas made in the process, so a GPU copy kept by address can tell a
    // new atlas from one freed before it at the same address.
    uint64_t serial() const { return serial_; }

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    std::span<const uint8_t> atlasTexels() const { return texels_; }
    // The atlas bilinearly filtered at uv (0..1, clamped to the edge), as 0..1: what a GPU
    // sampler returns, for reference drawing on the CPU.
    float Sample(glm::vec2 uv) const;

private:
    bool ReadMetrics(const nlohmann::json& metrics, std::string* error);
    bool ReadGlyphs(const nlohmann::json& list, std::string* error);
    bool ReadKerning(const nlohmann::json& list, std::string* error);
    bool ReadIcons(const nlohmann::json& map, std::string* error);

    uint64_t serial_ = 0;
    float size_ = 0;
    float spread_ = 0;
    float ascender_ = 0;
    float descender_ = 0;
    float lineHeight_ = 0;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::vector<uint8_t> texels_;
    std::vector<Glyph> glyphs_;                    // sorted by code point
    std::vector<int> asciiIndex_;                  // code point below 128 -> index in glyphs_ or -1
    std::unordered_map<uint64_t, float> kerning_;  // (first << 32 | second) -> amount
    std::vector<std::pair<std::string, uint32_t>> icons_;
    Glyph empty_;
};

}  // namespace engine
