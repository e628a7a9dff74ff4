// An image ("Image" in data files): a sprite of the canvas's sprite table by name, or a shape
// drawn without textures (rectangle with rounded corners, circle) in a colour or a vertical
// gradient, with an outline and a drop shadow. A fill amount cuts it horizontally, vertically or
// radially (progress bars, timers). Lengths are canvas units.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/glyph_quad.h"
#include "engine/ui/graphic.h"

namespace engine {

class SpriteTable;

enum class ImageShape { Rect, Circle };
enum class FillMethod { None, Horizontal, Vertical, Radial };
// Where a fill starts: horizontal fills from the left or right, vertical from the top or bottom,
// radial ones from any edge's midpoint.
enum class FillOrigin { Left, Right, Top, Bottom };

class UiImage : public Graphic {
public:
    ENGINE_COMPONENT(UiImage, Graphic)
    std::string sprite;  // empty: the shape
    // Sprites: fitted into the rectangle keeping their aspect, or, sliced, stretched to it with
    // their border kept unstretched.
    bool sliced = false;

    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 0;  // Rect only; at most half the shorter side
    bool gradient = false;   // from color at the top to colorBottom at the bottom
    glm::vec4 colorBottom{1.0f};
    float outlineWidth = 0;  // drawn inside the edge
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 shadowColor{0.0f};  // alpha 0: no shadow
    glm::vec2 shadowOffset{0.0f, 8.0f};
    float shadowSoftness = 0;  // 0: a hard copy (a button's darker bottom edge)

    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    // 0..1: set values are kept within it; a value that is not a number is refused with a warning.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void AppendDraw(const UiDrawContext& context, UiDrawList& list) override;
    // The fill mode the draw list gets for the current settings.
    UiFillMode fillMode() const;

protected:
    bool LookUnchanged(const UiDrawContext& context) const override;
    void RememberLook(const UiDrawContext& context) override;

private:
    // Copies of the values drawing reads, named as the image's own so that LookOf reads either.
    struct Look {
        glm::vec4 color{1.0f};
        std::string sprite;
        bool sliced = false;
        ImageShape shape = ImageShape::Rect;
        float cornerRadius = 0;
        bool gradient = false;
        glm::vec4 colorBottom{1.0f};
        float outlineWidth = 0;
        glm::vec4 outlineColor{0.0f};
        glm::vec4 shadowColor{0.0f};
        glm::vec2 shadowOffset{0.0f};
        float shadowSoftness = 0;
        FillMethod fillMethod = FillMethod::None;
        FillOrigin fillOrigin = FillOrigin::Left;
        bool fillClockwise = true;
        float fillAmount_ = 1;
    };
    template <class T>
    static auto LookOf(T& image);

    void DrawShape(const UiDrawContext& context, UiDrawList& list) const;
    void DrawSprite(const UiDrawContext& context, UiDrawList& list);
    float fillAmount_ = 1;
    std::string warnedSprite_;            // the missing sprite last warned about, to warn once
    std::vector<GlyphQuad> spriteQuads_;  // the sprite's quads, reused by every draw
    Look keptLook_;                       // what the kept quads were drawn with
    std::weak_ptr<SpriteTable> keptSprites_;
};

}  // namespace engine
