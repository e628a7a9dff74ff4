// Sprites: small pictures made of glyphs of a font atlas, each layer a glyph with its own colour,
// scale and offset (a coin is a gold disc under a darker dollar sign). Images show them by name,
// text labels inline by index (<sprite=N>). Loaded by resource path from a ".sprites" file:
//
//   {"font": "Fonts/Rounded",
//    "sprites": [
//      {"name": "coin", "layers": [{"icon": "circle", "color": [1, 0.8, 0.2]},
//                                  {"icon": "dollar", "color": [0.8, 0.5, 0.1], "scale": 0.6}]},
//      {"name": "gear", "layers": [{"icon": "gear"}]},
//      {"name": "x", "layers": [{"char": "x"}], "border": [4, 4, 4, 4]}]}
//
// A layer names an icon of the font ("icon") or one character ("char"); "color" defaults to
// white, "scale" (about the sprite's centre) to 1, "offset" ([x, y], fractions of the sprite's
// size, y down) to [0, 0]. The sprite's size is its first layer's outline. "border" (left, top,
// right, bottom, in the font's baked pixels) keeps those edges unstretched in sliced images.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/resources/resource.h"
#include "engine/text/font_atlas.h"
#include "engine/text/glyph_quad.h"

namespace engine {

class Resources;

struct SpriteLayer {
    uint32_t code = 0;
    glm::vec4 color{1.0f};
    float scale = 1.0f;
    glm::vec2 offset{0.0f};
};

struct Sprite {
    std::string name;
    std::vector<SpriteLayer> layers;  // drawn first to last
    glm::vec4 border{0.0f};
};

class SpriteTable : public Resource {
public:
    ENGINE_RESOURCE(SpriteTable, Resource)
    SpriteTable(std::shared_ptr<FontAtlas> font, std::vector<Sprite> sprites);

    // Checks a table; none (and *error) when it is invalid. The font loads through resources.
    static std::shared_ptr<SpriteTable> FromJson(const nlohmann::json& data, Resources& resources,
                                                 std::string* error);
    // The ".sprites" loader of Resources: logs one warning naming the problem.
    static std::shared_ptr<Resource> LoadFile(const std::filesystem::path& file,
                                              std::string_view resourcePath, Resources& resources);

    const FontAtlas& font() const { return *font_; }
    // Different for every table made, so a table made at a freed one's address is told apart.
    uint64_t serial() const { return serial_; }
    const std::shared_ptr<FontAtlas>& sharedFont() const { return font_; }
    size_t size() const { return sprites_.size(); }
    // The sprite at an index; null when there is none.
    const Sprite* At(int index) const;
    // Index of the sprite with that name; -1 when there is none.
    int Find(std::string_view name) const;

    // The sprite's own size at the font's baked size (its first layer's outline).
    glm::vec2 NaturalSize(const Sprite& sprite) const;
    // Appends the sprite's layers fitted into [min, max] (aspect kept, centred), each layer's
    // colour multiplied by tint.
    void AppendQuads(const Sprite& sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint,
                     std::vector<GlyphQuad>* out) const;

private:
    std::shared_ptr<FontAtlas> font_;
    std::vector<Sprite> sprites_;
    uint64_t serial_ = 0;
};

}  // namespace engine
