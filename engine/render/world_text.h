// WorldText component: a short text standing in the 3D scene (a wall's "x2.5"), drawn from the
// font's distance atlas so it stays sharp at any size, with an outline so it reads over any sky
// or track. Centred on its object; it faces the camera, or lies fixed in the object's x-y plane,
// read from the object's -z side (with +x to the right, as a camera looking along +z sees it).
// The object's scale multiplies the size. Drawn while enabled on an active object, blended over
// the opaque scene and hidden by what stands in front of it.
//
// Bad input (a size or outline out of range, a colour channel outside 0..1, an unknown facing
// or font) is refused with one warning and the component keeps what it had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/text/text_layout.h"

namespace engine {

class FontAtlas;
class Renderer;

enum class TextFacing : uint8_t {
    Camera,  // turned to the camera every frame: always readable
    Fixed,   // in the object's x-y plane, turning with the object
};

std::optional<TextFacing> TextFacingFromName(std::string_view name);

class WorldText : public Component {
public:
    ENGINE_COMPONENT(WorldText, Component)
    static constexpr std::string_view kDefaultFont = "Fonts/Rounded";
    static constexpr float kMaxSize = 1000.0f;
    // The outline may reach this far out (em); the atlas holds distances no further.
    static constexpr float kMaxOutlineWidth = 0.15f;

    WorldText() = default;
    // The scene frees components without a disable call when it closes.
    ~WorldText() override;

    // UTF-8; '\n' starts a new line. Tags are shown as typed.
    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    // World units per em before the object's scale; finite, above 0, at most kMaxSize.
    float size() const { return size_; }
    bool SetSize(float size);
    // Display colours with alpha, channels in 0..1.
    const glm::vec4& color() const { return color_; }
    bool SetColor(const glm::vec4& color);
    const glm::vec4& outlineColor() const { return outlineColor_; }
    bool SetOutlineColor(const glm::vec4& color);
    // How far the outline reaches out from the letters, in em (0: none), at most
    // kMaxOutlineWidth.
    float outlineWidth() const { return outlineWidth_; }
    bool SetOutlineWidth(float width);
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    TextFacing facing() const { return facing_; }
    void SetFacing(TextFacing facing);
    // Fades out between these distances from the camera (world units), so a row of labels
    // shows only the nearest; start = end = 0 (the default) never fades. Finite, 0 <= start,
    // and start < end unless both are 0.
    float fadeStart() const { return fadeStart_; }
    float fadeEnd() const { return fadeEnd_; }
    bool SetFade(float start, float end);
    // How much of the text shows at this distance from the camera, 0..1.
    float Visibility(float distance) const;

    // The font by resource path; false (one warning) when it cannot be loaded. Without one set,
    // kDefaultFont is loaded when the text is first drawn.
    bool SetFontByPath(std::string_view path);
    void SetFont(std::shared_ptr<const FontAtlas> font);
    // The font drawn with, loading the default on first use; null when there is none.
    const std::shared_ptr<const FontAtlas>& font();

    // The text laid out in font pixels at the font's baked size, centred on (0, 0), y down;
    // redone only when the text, font or boldness change. Null without a font.
    const TextLayout* layout();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    Renderer* renderer_ = nullptr;
    size_t slot_ = 0;  // place in the renderer's list while registered
    std::string text_;
    float size_ = 1.0f;
    glm::vec4 color_{1.0f};
    glm::vec4 outlineColor_{0.1f, 0.1f, 0.15f, 1.0f};
    float outlineWidth_ = 0.08f;
    bool bold_ = true;
    TextFacing facing_ = TextFacing::Camera;
    float fadeStart_ = 0.0f;
    float fadeEnd_ = 0.0f;
    std::shared_ptr<const FontAtlas> font_;
    bool defaultFontTried_ = false;  // a missing default font is reported once
    TextLayout layout_;
    bool layoutDirty_ = true;
};

}  // namespace engine
