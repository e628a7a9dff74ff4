/*
 * Loads tables of layered glyph sprites from JSON and turns a sprite into quads for drawing.
 * LoadFile parses the text and passes it to FromJson, which loads the font first because each
 * layer is checked against its glyphs. The nested readers stop at the first problem and leave a
 * message, to which their callers add where it happened. A finished table shares ownership of its
 * font and keeps its sprites unchanged, and AppendQuads relies on the checks made while loading,
 * such as a sprite having at least one layer.
 */
#include "engine/text/sprite_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string_view>

#include <glm/common.hpp>

#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/resources.h"
#include "engine/text/utf8.h"

namespace engine {

namespace {

using nlohmann::json;

// Returning false lets a reader record its message and fail in one statement.
bool SpriteFail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// count finite numbers; false when the value is not an array of exactly that many.
bool ReadFloats(const json& value, size_t count, float* out) {
    if (!value.is_array() || value.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

bool ReadColor(const json& value, glm::vec4* out) {
    float c[4] = {1, 1, 1, 1};
    // Three numbers leave alpha at 1. Any other value, arrays or not, is held to a count of 4, so
    // ReadFloats refuses whatever is not four numbers.
    if (!ReadFloats(value, value.is_array() && value.size() == 3 ? 3 : 4, c)) return false;
    *out = glm::vec4(c[0], c[1], c[2], c[3]);
    return true;
}

// The one code point a "char" names.
bool ReadCharacter(const json& value, uint32_t* out) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty()) return false;
    size_t at = 0;
    *out = NextCodePoint(text, &at);
    // One code point must use up the whole text, so two characters fail here, as does the
    // replacement character.
    return at == text.size() && *out != kReplacementCharacter;
}

// Fills layer from one JSON object; keys that are absent leave the defaults of SpriteLayer in
// place.
bool ReadLayer(const json& node, const FontAtlas& font, SpriteLayer* layer, std::string* error) {
    if (!node.is_object()) return SpriteFail(error, "must be an object");
    for (const auto& item : node.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        if (key == "icon") {
            // A value that is not a string becomes an empty optional, so it shares the error for
            // an unknown icon.
            auto code = value.is_string() ? font.Icon(value.get<std::string>()) : std::nullopt;
            if (!code) return SpriteFail(error, "the font has no icon " + value.dump());
            layer->code = *code;
        } else if (key == "char") {
            if (!ReadCharacter(value, &layer->code)) {
                return SpriteFail(error, "\"char\" must be a text of one character");
            }
            if (!font.Find(layer->code))
                return SpriteFail(error, "the font has no glyph " + value.dump());
        } else if (key == "color") {
            if (!ReadColor(value, &layer->color))
                return SpriteFail(error, "\"color\" must be [r, g, b(, a)]");
        } else if (key == "scale") {
            // Written as !(x > 0) so that a NaN in JSON built by code is refused along with zero
            // and negatives.
            if (!value.is_number() || !(value.get<double>() > 0) ||
                !std::isfinite(value.get<double>())) {
                return SpriteFail(error, "\"scale\" must be a positive number");
            }
            layer->scale = value.get<float>();
        } else if (key == "offset") {
            float xy[2];
            if (!ReadFloats(value, 2, xy)) return SpriteFail(error, "\"offset\" must be [x, y]");
            layer->offset = {xy[0], xy[1]};
        } else {
            return SpriteFail(error, "unknown key '" + key + "'");
        }
    }
    // Exactly one of the two keys may set the code. With neither, the layer would keep code 0;
    // with both, the one visited last would win.
    if (!node.contains("icon") && !node.contains("char")) {
        return SpriteFail(error, "needs an \"icon\" or a \"char\"");
    }
    if (node.contains("icon") && node.contains("char")) {
        return SpriteFail(error, "takes an \"icon\" or a \"char\", not both");
    }
    return true;
}

bool ReadSprite(const json& node, const FontAtlas& font, Sprite* sprite, std::string* error) {
    if (!node.is_object()) return SpriteFail(error, "must be an object");
    // Unknown keys are refused rather than skipped, so a misspelt "border" is reported instead of
    // silently having no effect.
    for (const auto& item : node.items()) {
        const std::string& key = item.key();
        if (key != "name" && key != "layers" && key != "border") {
            return SpriteFail(error, "unknown key '" + key + "'");
        }
    }
    // The name is read before the rest because the later messages quote it.
    auto name = node.find("name");
    if (name == node.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        return SpriteFail(error, "needs a \"name\"");
    }
    sprite->name = name->get<std::string>();
    auto layers = node.find("layers");
    // NaturalSize takes the first layer without looking, so an empty list must not get through.
    if (layers == node.end() || !layers->is_array() || layers->empty()) {
        return SpriteFail(error, "'" + sprite->name + "' needs a non-empty \"layers\" list");
    }
    for (size_t i = 0; i < layers->size(); ++i) {
        SpriteLayer layer;
        // Messages grow outward as the calls return: "sprite 2: 'coin' layer 1: unknown key
        // 'colour'".
        if (!ReadLayer((*layers)[i], font, &layer, error)) {
            *error = "'" + sprite->name + "' layer " + std::to_string(i) + ": " + *error;
            return false;
        }
        sprite->layers.push_back(layer);
    }
    if (auto border = node.find("border"); border != node.end()) {
        float b[4];
        if (!ReadFloats(*border, 4, b) || std::any_of(b, b + 4, [](float v) { return v < 0; })) {
            return SpriteFail(error, "'" + sprite->name + "': \"border\" must be 4 numbers >= 0");
        }
        sprite->border = glm::vec4(b[0], b[1], b[2], b[3]);
    }
    return true;
}

}  // namespace

SpriteTable::SpriteTable(std::shared_ptr<FontAtlas> font, std::vector<Sprite> sprites)
    : font_(std::move(font)), sprites_(std::move(sprites)) {
    // The counter is shared by all tables and atomic, so tables made on different threads still
    // get different serials. The first is 1.
    static std::atomic<uint64_t> made{0};
    serial_ = ++made;
}

std::shared_ptr<SpriteTable> SpriteTable::FromJson(const json& data, Resources& resources,
                                                   std::string* error) {
    // The comma drops SpriteFail's false after it has stored the message, and the function returns
    // the null pointer.
    if (!data.is_object()) return SpriteFail(error, "expected a JSON object"), nullptr;
    for (const auto& item : data.items()) {
        if (item.key() != "font" && item.key() != "sprites") {
            return SpriteFail(error, "unknown key '" + item.key() + "'"), nullptr;
        }
    }
    auto fontPath = data.find("font");
    if (fontPath == data.end() || !fontPath->is_string()) {
        return SpriteFail(error, "needs a \"font\" resource path"), nullptr;
    }
    auto font = resources.Load<FontAtlas>(fontPath->get<std::string>());
    if (!font) return SpriteFail(error, "no font at " + fontPath->dump()), nullptr;
    auto list = data.find("sprites");
    if (list == data.end() || !list->is_array()) {
        return SpriteFail(error, "needs a \"sprites\" list"), nullptr;
    }
    std::vector<Sprite> sprites;
    for (size_t i = 0; i < list->size(); ++i) {
        Sprite sprite;
        if (!ReadSprite((*list)[i], *font, &sprite, error)) {
            *error = "sprite " + std::to_string(i) + ": " + *error;
            return nullptr;
        }
        // Find returns the first match, so a second sprite of the same name could not be reached
        // by name.
        for (const Sprite& other : sprites) {
            if (other.name == sprite.name) {
                return SpriteFail(error, "sprite name '" + sprite.name + "' is used twice"),
                       nullptr;
            }
        }
        sprites.push_back(std::move(sprite));
    }
    return std::make_shared<SpriteTable>(std::move(font), std::move(sprites));
}

std::shared_ptr<Resource> SpriteTable::LoadFile(const std::filesystem::path& file,
                                                std::string_view resourcePath,
                                                Resources& resources) {
    std::string text;  // a file that cannot be opened reads as empty: not valid JSON
    ReadWholeFile(file, &text);
    // As a view, like every JSON text the game parses: the web build keeps one parser.
    const json data = json::parse(std::string_view(text), nullptr, false);
    // This message stands when the parser, told not to throw, returns a discarded value. FromJson
    // replaces it with its own when the JSON is valid but the table is not.
    std::string error = "not valid JSON";
    std::shared_ptr<SpriteTable> table =
        data.is_discarded() ? nullptr : FromJson(data, resources, &error);
    if (!table) {
        LogWarning("sprite table '" + std::string(resourcePath) + "' (" + file.string() +
                   "): " + error);
    }
    return table;
}

const Sprite* SpriteTable::At(int index) const {
    // The pointer leads into the table's own vector, so it must not outlive the table.
    return index >= 0 && static_cast<size_t>(index) < sprites_.size() ? &sprites_[index] : nullptr;
}

int SpriteTable::Find(std::string_view name) const {
    for (size_t i = 0; i < sprites_.size(); ++i) {
        if (sprites_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// A glyph's rectangle includes a margin of one spread on each side, which is taken off to get the
// outline: 60 texels wide with a spread of 8 gives 44. The floor of 1 keeps blank glyphs from
// causing a division by zero in AppendQuads and in text layout.
glm::vec2 SpriteTable::NaturalSize(const Sprite& sprite) const {
    const Glyph& base = font_->GlyphFor(sprite.layers.front().code);
    const float margin = 2.0f * font_->spread();
    return glm::max(glm::vec2(base.width - margin, base.height - margin), glm::vec2(1.0f));
}

void SpriteTable::AppendQuads(const Sprite& sprite, glm::vec2 min, glm::vec2 max, glm::vec4 tint,
                              std::vector<GlyphQuad>* out) const {
    const glm::vec2 natural = NaturalSize(sprite);
    // A rectangle whose max lies before its min counts as empty, so the scale becomes 0 instead of
    // negative.
    const glm::vec2 room = glm::max(max - min, glm::vec2(0.0f));
    // The tighter side decides: a natural size of 40 x 40 in 100 x 50 gives min(2.5, 1.25) = 1.25,
    // so the box is 50 x 50.
    const float fit = std::min(room.x / natural.x, room.y / natural.y);
    const glm::vec2 centre = (min + max) * 0.5f;
    const glm::vec2 box = natural * fit;
    for (const SpriteLayer& layer : sprite.layers) {
        const Glyph& glyph = font_->GlyphFor(layer.code);
        if (!glyph.drawable()) continue;
        // A glyph's margin is the same on every side, so centring the quad centres the outline.
        const float scale = fit * layer.scale;
        // Offsets are fractions of the fitted box and ignore the layer's scale: 0.5 in a box 50
        // wide moves the layer 25 to the right.
        const glm::vec2 at = centre + layer.offset * box;
        // The quad keeps the glyph's margin, so it reaches past the box while the outline fits it.
        // With 60 texels, a spread of 8 and a fit of 2, the quad is 120 wide around an outline of
        // 88.
        const glm::vec2 half = glm::vec2(glyph.width, glyph.height) * (0.5f * scale);
        out->push_back({at - half, at + half, glyph.uvMin, glyph.uvMax, layer.color * tint, scale,
                        0.0f, true});
    }
}

}  // namespace engine
