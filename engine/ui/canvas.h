// The root of a UI: scales a reference layout (1080 x 1920 portrait by default) to the screen.
// The scale blends, in log space, between matching the screen's width (0) and its height (1):
// 2 ^ lerp(log2(screenWidth / referenceWidth), log2(screenHeight / referenceHeight), match).
// With fitWholeReference the scale is instead the smaller of the two, so the whole reference
// layout always fits on the screen (a landscape phone or a tablet gets room at the sides, a tall
// phone at the top and bottom) and nothing laid out for the reference runs into anything else.
// The canvas's rectangle is the whole screen in canvas units (screen size / scale); everything
// below it is laid out inside. Canvases draw in sortOrder, then in the order they were enabled;
// a canvas under another canvas is laid out as part of the outer one.
#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/text/font_atlas.h"
#include "engine/text/sprite_table.h"

namespace engine {

class Canvas : public Component {
public:
    ENGINE_COMPONENT(Canvas, Component)
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0..1
    bool fitWholeReference = false;   // takes the place of matchWidthOrHeight when set
    int sortOrder = 0;
    // What labels without a font of their own use (none: the sprite table's font).
    std::shared_ptr<FontAtlas> font;
    // The sprites images name and labels show inline (<sprite=N>).
    std::shared_ptr<SpriteTable> sprites;

    // Canvas units to screen pixels for a screen of that size (1 for unusable sizes).
    float ScaleFor(glm::vec2 screen) const;
    // The font labels fall back to; null when there is none.
    const FontAtlas* defaultFont() const;

    // From the last layout.
    float scaleFactor() const { return scaleFactor_; }
    glm::vec2 size() const { return size_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    float scaleFactor_ = 1.0f;
    glm::vec2 size_{0.0f};
};

}  // namespace engine
