// A text label: rich text (see engine/text/rich_text.h) in the canvas's font, laid out in the
// object's rectangle, with an outline and a drop shadow so white text reads over any sky.
// Lengths are canvas units. The layout is kept until the text, the style or the rectangle's
// size change, so setting the same text every frame costs a comparison.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"
#include "engine/text/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine {

class Label : public Graphic {
public:
    ENGINE_COMPONENT(Label, Graphic)
    Label() { raycastTarget = false; }

    std::shared_ptr<FontAtlas> font;  // none: the canvas's
    std::string text;
    float fontSize = 54;  // pixels per em at the reference size
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wrap = true;
    bool autoShrink = false;
    float minSize = 20;
    float lineSpacing = 1;
    bool richText = true;
    bool bold = false;
    float outlineWidth = 0;  // drawn outside the glyphs
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 shadowColor{0.0f};  // alpha 0: no shadow
    glm::vec2 shadowOffset{0.0f, 4.0f};

    // The text laid out in a box of that size at the origin (canvas units), kept while nothing
    // that goes into it changes. sprites is used when it shares the font.
    const TextLayout& LayoutFor(const FontAtlas& atlas, const SpriteTable* sprites,
                                glm::vec2 boxSize);
    // The font it draws with under a canvas (its own, else the canvas's); null when none.
    const FontAtlas* FontUnder(const Canvas* canvas) const;

    void AppendDraw(const UiDrawContext& context, UiDrawList& list) override;

protected:
    bool LookUnchanged(const UiDrawContext& context) const override;
    void RememberLook(const UiDrawContext& context) override;

private:
    // Copies of the values drawing reads (the font apart), named as the label's own so that
    // LookOf reads either.
    struct Look {
        glm::vec4 color{1.0f};
        std::string text;
        float fontSize = 0;
        HorizontalAlign horizontal = HorizontalAlign::Center;
        VerticalAlign vertical = VerticalAlign::Middle;
        bool wrap = true;
        bool autoShrink = false;
        float minSize = 0;
        float lineSpacing = 1;
        bool richText = true;
        bool bold = false;
        float outlineWidth = 0;
        glm::vec4 outlineColor{0.0f};
        glm::vec4 shadowColor{0.0f};
        glm::vec2 shadowOffset{0.0f};
    };
    template <class T>
    static auto LookOf(T& label);

    TextStyle Style() const;
    struct Cache {
        uint64_t fontSerial = 0;     // not the address: a new font may take a freed one's
        uint64_t spritesSerial = 0;  // 0: laid out without sprites
        std::string text;
        bool richText = true;
        TextStyle style;
        glm::vec2 box{-1.0f};
        RichText parsed;
        TextLayout layout;
        bool valid = false;
    };
    Cache cache_;
    bool warnedNoFont_ = false;
    Look keptLook_;  // what the kept quads were drawn with
    const FontAtlas* keptFont_ = nullptr;
    uint64_t keptFontSerial_ = 0;
    std::weak_ptr<SpriteTable> keptSprites_;
};

}  // namespace engine
