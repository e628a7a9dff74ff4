// WorldText: its settings, checked through the render guard, its layout kept until the text
// changes, and its registration with the engine's renderer while it is live.
#include "engine/render/world_text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/internal/guard.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine_services.h"
#include "engine/text/font_atlas.h"
#include "engine/text/rich_text.h"

namespace engine {
namespace {

// Alpha is tested apart because IsUnitColour gets only the three colour channels; exactly 0 and
// exactly 1 both pass.
bool IsUnitColourWithAlpha(const glm::vec4& colour) {
    return render::detail::IsUnitColour(glm::vec3(colour)) && std::isfinite(colour.a) &&
           colour.a >= 0.0f && colour.a <= 1.0f;
}

}  // namespace

// The match is exact and case-sensitive: "camera" gives nullopt, and the caller decides what to do
// about it.
std::optional<TextFacing> TextFacingFromName(std::string_view name) {
    if (name == "Camera") return TextFacing::Camera;
    if (name == "Fixed") return TextFacing::Fixed;
    return std::nullopt;
}

// renderer_ is already null after a disable, or when the renderer was destroyed first and cleared
// it. Otherwise the renderer would keep a pointer to freed memory.
WorldText::~WorldText() {
    if (renderer_) renderer_->RemoveText(*this);
}

// In a scene without an engine the text stays unregistered and renderer_ stays null, so disabling
// and destroying it do nothing.
void WorldText::OnEnable() {
    if (!scene().hasEngine()) return;
    renderer_ = &Renderer::Of(engine());
    renderer_->AddText(*this);
}

void WorldText::OnDisable() {
    if (renderer_) renderer_->RemoveText(*this);
    // A destroyed renderer clears this pointer only in texts still registered with it, so an
    // unregistered text must drop it here.
    renderer_ = nullptr;
}

void WorldText::SetText(std::string_view text) {
    if (text == text_) return;
    text_ = text;
    layoutDirty_ = true;
}

bool WorldText::SetSize(float size) {
    if (!render::detail::Accept(std::isfinite(size) && size > 0.0f && size <= kMaxSize,
                                "WorldText.size", "must be above 0 and at most 1000")) {
        return false;
    }
    // layout() works at the atlas's own size, so a new size does not make the layout dirty.
    size_ = size;
    return true;
}

bool WorldText::SetColor(const glm::vec4& color) {
    if (!render::detail::Accept(IsUnitColourWithAlpha(color), "WorldText.color",
                                "channels must be in 0..1")) {
        return false;
    }
    color_ = color;
    return true;
}

bool WorldText::SetOutlineColor(const glm::vec4& color) {
    if (!render::detail::Accept(IsUnitColourWithAlpha(color), "WorldText.outlineColor",
                                "channels must be in 0..1")) {
        return false;
    }
    outlineColor_ = color;
    return true;
}

bool WorldText::SetOutlineWidth(float width) {
    if (!render::detail::Accept(std::isfinite(width) && width >= 0.0f && width <= kMaxOutlineWidth,
                                "WorldText.outlineWidth", "must be in 0..0.15 (em)")) {
        return false;
    }
    outlineWidth_ = width;
    return true;
}

void WorldText::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    layoutDirty_ = true;
}

void WorldText::SetFacing(TextFacing facing) {
    // Catches numbers cast to the enum. The test relies on Fixed being the last enumerator, so one
    // added after it must take its place here.
    if (!render::detail::Accept(uint8_t(facing) <= uint8_t(TextFacing::Fixed), "WorldText.facing",
                                "not a facing")) {
        return;
    }
    facing_ = facing;
}

bool WorldText::SetFade(float start, float end) {
    const bool none = start == 0.0f && end == 0.0f;
    // 14 to 22 passes and 5 to 5 is refused: Visibility divides by end minus start.
    const bool ok =
        none || (std::isfinite(start) && std::isfinite(end) && start >= 0.0f && start < end);
    if (!render::detail::Accept(ok, "WorldText.fade",
                                "needs 0 <= start < end (or both 0: no fading)")) {
        return false;
    }
    fadeStart_ = start;
    fadeEnd_ = end;
    return true;
}

// A smoothstep turned round, so the fade starts and ends gently. With a fade of 14 to 22, distance
// 16 gives t = 0.25 and a visibility of about 0.84; 18 gives 0.5, and from 22 on it is 0.
float WorldText::Visibility(float distance) const {
    if (fadeEnd_ <= fadeStart_) return 1.0f;
    const float t = std::clamp((distance - fadeStart_) / (fadeEnd_ - fadeStart_), 0.0f, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

bool WorldText::SetFontByPath(std::string_view path) {
    std::shared_ptr<const FontAtlas> loaded;
    // Counts what is logged above Info level during the load, so a failure the loader has already
    // reported gets no second warning below.
    int reported = 0;
    if (!path.empty() && scene().hasEngine()) {
        // A malformed font is reported by its loader, once.
        const int sink = AddLogSink([&reported](LogLevel level, std::string_view) {
            if (level != LogLevel::Info) ++reported;
        });
        loaded = engine().resources().Load<FontAtlas>(path);
        // The sink holds a reference to the local counter, so it must be gone before this function
        // returns.
        RemoveLogSink(sink);
    }
    if (!loaded) {
        if (reported == 0) {
            render::detail::Accept(false, "WorldText.font",
                                   "unknown font '" + std::string(path) + "'");
        }
        return false;
    }
    SetFont(std::move(loaded));
    return true;
}

// Null is accepted: font() then tries the default, unless that was tried before.
void WorldText::SetFont(std::shared_ptr<const FontAtlas> font) {
    font_ = std::move(font);
    layoutDirty_ = true;
}

const std::shared_ptr<const FontAtlas>& WorldText::font() {
    if (!font_ && !defaultFontTried_ && scene().hasEngine()) {
        // Set before the load, so a default font that fails is not loaded and warned about again
        // at each later call.
        defaultFontTried_ = true;
        SetFontByPath(kDefaultFont);
    }
    return font_;
}

const TextLayout* WorldText::layout() {
    // Must come before the dirty test: loading the default font goes through SetFont, which marks
    // the layout dirty.
    const FontAtlas* atlas = font().get();
    if (!atlas) return nullptr;
    if (layoutDirty_) {
        TextStyle style;
        style.size = atlas->size();
        style.horizontal = HorizontalAlign::Center;
        style.vertical = VerticalAlign::Middle;
        style.wrap = false;
        style.bold = bold_;
        // A box of no size at the origin: lines centre on x = 0, the block on y = 0.
        layout_ = LayoutText(*atlas, RichText::Plain(text_), style, TextBox{});
        layoutDirty_ = false;
    }
    return &layout_;
}

}  // namespace engine
