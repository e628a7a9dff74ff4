/*
 * Shows a text in the world for a fixed time, moving, scaling and fading it. Spawn builds an
 * object with a label and this component, then poses it at once; each update adds game time and
 * either poses it again or destroys the object. The pose is worked out afresh from the start point
 * and the elapsed time, so no error builds up from frame to frame.
 */
#include "game/level/world_popup.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/render/world_text.h"
#include "engine/tween/ease.h"

namespace game {

WorldPopup& WorldPopup::Spawn(engine::Scene& scene, engine::Object* parent, const std::string& text,
                              const glm::vec3& at, const Look& look, engine::Object* follow) {
    engine::Object& holder = scene.CreateObject("Popup " + text, parent);
    holder.transform().SetPosition(at);
    engine::WorldText& label = holder.AddComponent<engine::WorldText>();
    label.SetText(text);
    label.SetSize(look.size);
    label.SetColor(look.color);
    label.SetOutlineColor(look.outlineColor);
    label.SetOutlineWidth(0.12f);
    label.SetBold(true);
    label.SetFacing(engine::TextFacing::Camera);
    WorldPopup& popup = holder.AddComponent<WorldPopup>();
    popup.text_ = text;
    popup.look_ = look;
    popup.start_ = at;
    popup.follow_ = follow;
    // The reference point for riding along: later movement is measured from here.
    if (follow) popup.followStart_ = follow->transform().position();
    // Poses the label before its first update; with a growth phase it starts at scale 0 and does
    // not flash at full size.
    popup.Show();
    return popup;
}

float WorldPopup::ScaleAt(const Look& look, float elapsed) {
    const float t = elapsed / look.seconds;
    // Written as a negated test so that NaN, as from 0 / 0 with a zero lifetime, also gives 0.
    if (!(t >= 0.0f) || t >= 1.0f) return 0.0f;
    if (t >= look.grow || look.grow <= 0.0f) return 1.0f;
    // Out past full size to the overshoot in the first half of the growth, back in the second.
    const float g = t / look.grow;
    // With grow 0.25, overshoot 1.35 and 0.9 seconds, the scale reaches 1.35 at about 0.11 s and
    // is back at 1 by 0.225 s.
    if (g < 0.5f) return look.overshoot * engine::Eased(engine::Ease::OutQuad, g * 2.0f);
    return look.overshoot +
           (1.0f - look.overshoot) * engine::Eased(engine::Ease::InOutQuad, (g - 0.5f) * 2.0f);
}

float WorldPopup::RiseAt(const Look& look, float elapsed) {
    const float t = std::clamp(elapsed / look.seconds, 0.0f, 1.0f);
    return look.rise * engine::Eased(engine::Ease::OutQuad, t);
}

float WorldPopup::AlphaAt(const Look& look, float elapsed) {
    const float t = elapsed / look.seconds;
    if (!(t >= 0.0f) || t >= 1.0f) return 0.0f;
    if (t <= look.fadeFrom) return 1.0f;
    // No division by zero: t is above fadeFrom and below 1 here. With fadeFrom 0.55, t = 0.775
    // gives 0.5.
    return 1.0f - (t - look.fadeFrom) / (1.0f - look.fadeFrom);
}

void WorldPopup::OnUpdate() {
    elapsed_ += engine().clock().deltaTime();
    if (elapsed_ >= look_.seconds) {
        scene().Destroy(object());
        return;
    }
    Show();
}

void WorldPopup::Show() {
    glm::vec3 at = start_ + glm::vec3(0.0f, RiseAt(look_, elapsed_), 0.0f);
    if (engine::Object* ridden = follow_.get())
        at += (ridden->transform().position() - followStart_) * look_.followAxes;
    transform().SetPosition(at);
    transform().SetLocalScale(glm::vec3(ScaleAt(look_, elapsed_)));
    if (engine::WorldText* label = object().GetComponent<engine::WorldText>()) {
        glm::vec4 color = look_.color;
        glm::vec4 outline = look_.outlineColor;
        const float alpha = AlphaAt(look_, elapsed_);
        color.a *= alpha;
        outline.a *= alpha;
        label->SetColor(color);
        label->SetOutlineColor(outline);
    }
}

}  // namespace game
