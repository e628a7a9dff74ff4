/*
 * Runs the cover as timed routines: each closes the shape, waits, switches the screen behind it,
 * fades the logo and opens again. The waits are not tied to the ends of the tweens but count the
 * same constants, so a changed duration has to be checked against both. Two of the three routines
 * also await BuildLevel, which holds the cover shut until a level stands and hears of a Retry
 * press through a shared flag. The callback given to Open hides the cover object, so Close drops a
 * leftover opening before it starts its own.
 */
#include "game/ui/ui_transition.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/level/game_session.h"
#include "game/level/player_follow.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

constexpr float kCloseSeconds = 0.3f;
constexpr float kOpenSeconds = 0.3f;
constexpr float kLogoInSeconds = 0.2f;
constexpr float kLogoOutSeconds = 0.3f;
constexpr float kLogoPunch = 0.4f;
constexpr int kLogoVibrato = 10;
constexpr float kStepSeconds = 0.1f;
// The closing's 0.3 s plus the logo's 0.2 s: any shorter, and the logo would start to fade out
// before it is fully in.
constexpr float kTreasureCoverSeconds = 0.5f;

void SwitchScreens(UISTATE state) {
    if (UIManager* screens = UIManager::Instance()) screens->UIState(state, 0.0f);
}

}  // namespace

void UITransition::OnStart() {
    Wire(retryButton, this, &UITransition::Retry);
}

void UITransition::OnUpdate() {
    const GameSession* manager = GameSession::Instance();
    const engine::Object* card = unavailable.get();
    // Worked out anew each frame, so the line goes off by itself when the wait ends, and stays off
    // while the card is up.
    const bool waiting =
        manager && manager->StageWaitSeconds() >= kConnectingAfter && !(card && card->activeSelf());
    if (engine::Object* line = connecting.get()) line->SetActive(waiting);
}

void UITransition::ShowUnavailable(bool shown) {
    if (engine::Object* card = unavailable.get()) card->SetActive(shown);
    // The card replaces the waiting line at once, not at the next frame's update.
    if (engine::Object* line = connecting.get(); line && shown) line->SetActive(false);
}

void UITransition::Retry() {
    PressFeedback(engine(), SFX::ACCEPT);
    // Only raises the flag; BuildLevel polls it each frame and does the building.
    retryAsked_ = true;
}

// Each round is one attempt: load, wait out any build still under way, then leave with a ready
// level or show the card and wait for a press. Without a session it ends at once, so the code
// after it cannot take a level for granted.
engine::Routine UITransition::BuildLevel() {
    for (;;) {
        if (GameSession* manager = GameSession::Instance()) co_await manager->LoadLevel();
        // A build started elsewhere meanwhile (the start-up's) took over: its end counts.
        while (GameSession::Instance() && GameSession::Instance()->BuildUnderWay())
            co_await engine::NextFrame();
        const GameSession* manager = GameSession::Instance();
        if (!manager || manager->LevelReady()) co_return;
        // Cleared before the card shows, so a press left from an earlier round cannot start the
        // next build.
        retryAsked_ = false;
        ShowUnavailable(true);
        while (!retryAsked_)
            co_await engine::NextFrame();
        ShowUnavailable(false);
    }
}

void UITransition::StartTransition(bool retry, float delay) {
    // The two arguments change places here. Bool and float convert into each other silently, so a
    // mix-up would still compile.
    StartRoutine(TransitionRoutine(delay, retry));
}

void UITransition::StartTransition(UISTATE state) {
    StartRoutine(TransitionRoutine(state));
}

void UITransition::StartTransitionTreasure(UISTATE state) {
    StartRoutine(TreasureTransitionRoutine(state));
}

float UITransition::OpenScale() const {
    const engine::UiImage* cover = background.get();
    const auto* ring = cover ? cover->object().GetComponent<engine::RectTransform>() : nullptr;
    const auto* canvas = cover ? cover->object().GetComponentInParent<engine::Canvas>() : nullptr;
    // Without a rect or a canvas to measure, the minimum scale has to do.
    if (!ring || !canvas) return kOpenScale;
    // The hole, centred on the screen, must reach its corners; the cover fills the canvas,
    // whose size (from the last layout) is the screen's in canvas units.
    const float hole = ring->sizeDelta.x - 2.0f * cover->outlineWidth;
    // With a width of 300 and an outline of 50 the hole is 200. A canvas of 900 by 1200 has a
    // diagonal of 1500 and needs a scale of 7.5; one of 600 by 800 needs only 5 and gets the
    // minimum, 6. The check for a positive hole also avoids dividing by zero.
    const glm::vec2 size = canvas->size();
    const float diagonal = std::sqrt(size.x * size.x + size.y * size.y);
    return hole > 0.0f ? std::max(kOpenScale, diagonal / hole) : kOpenScale;
}

void UITransition::FadeLogo(float alpha, float seconds) {
    engine::UiImage* image = logo.get();
    if (!image) return;
    // The logo is its picture and whatever the template puts under it (its caption).
    for (engine::Graphic* graphic : image->object().GetComponentsInChildren<engine::Graphic>(true))
        engine::tween::AlphaTo(*graphic, alpha, seconds).SetRealTime(true);
}

void UITransition::Close() {
    engine::UiImage* cover = background.get();
    if (!cover) return;
    engine::Object& shape = cover->object();
    // An earlier transition's opening (and its completion) is dropped.
    engine::tween::Kill(shape);
    // Set outright, as a killed tween may have left the shape at some scale in between.
    shape.transform().SetLocalScale(glm::vec3(OpenScale()));
    engine::Ref<UITransition> self = this;
    engine::tween::ScaleTo(shape, kClosedScale, kCloseSeconds).SetRealTime(true).OnComplete([self] {
        // The logo starts only once the cover is shut, and is looked up then, since the component
        // may be gone by that time.
        UITransition* transition = self.get();
        engine::UiImage* image = transition ? transition->logo.get() : nullptr;
        if (!image) return;
        transition->FadeLogo(1.0f, kLogoInSeconds);
        engine::tween::PunchScale(image->object(), glm::vec3(kLogoPunch), kLogoInSeconds,
                                  kLogoVibrato, 1.0f)
            .SetRealTime(true);
    });
}

void UITransition::Open(std::function<void()> then) {
    engine::UiImage* cover = background.get();
    // With no shape to animate the callback still has to run, or the cover object would stay
    // active and a retry would not start its run.
    if (!cover) {
        if (then) then();
        return;
    }
    engine::tween::ScaleTo(cover->object(), OpenScale(), kOpenSeconds)
        .SetRealTime(true)
        .OnComplete(std::move(then));
}

std::function<void()> UITransition::HideWhenOpen(std::function<void()> extra) {
    // The callback holds the object and not this component. The cover goes off before extra runs,
    // and an empty extra is skipped.
    engine::ObjectRef cover = object();
    return [cover, extra = std::move(extra)] {
        if (engine::Object* shown = cover.get()) shown->SetActive(false);
        if (extra) extra();
    };
}

// With no delay the cover is shut at 0.3 s. Counted from the end of the build, the logo fades from
// 0.1 s to 0.4 s and the cover opens from 0.2 s to 0.5 s.
engine::Routine UITransition::TransitionRoutine(float delay, bool retry) {
    co_await engine::WaitRealSeconds(delay);
    Close();
    co_await engine::WaitRealSeconds(kCloseSeconds);
    co_await BuildLevel();
    SwitchScreens(retry ? UISTATE::INGAME : UISTATE::MENU);
    co_await engine::WaitRealSeconds(kStepSeconds);
    FadeLogo(0.0f, kLogoOutSeconds);
    co_await engine::WaitRealSeconds(kStepSeconds);
    std::function<void()> startRun;
    if (retry) {
        // The rebuilt level starts at once, without the main menu.
        startRun = [] {
            // This runs when the cover has opened, so the session and the level are looked up then
            // and not captured earlier.
            GameSession* manager = GameSession::Instance();
            if (!manager || !manager->LevelReady()) return;
            LevelController* level = manager->LevelController.get();
            if (PlayerFollow* kicker = level ? level->playerFollow.get() : nullptr)
                kicker->StartRun();
            manager->IsGameplay = true;
        };
    }
    Open(HideWhenOpen(std::move(startRun)));
}

// The unnamed parameter only selects this overload; the screen goes to INGAME. Logo and cover move
// together here, so the screen is open 0.4 s after the build.
engine::Routine UITransition::TransitionRoutine(UISTATE) {
    Close();
    co_await engine::WaitRealSeconds(kCloseSeconds);
    co_await BuildLevel();
    SwitchScreens(UISTATE::INGAME);
    co_await engine::WaitRealSeconds(kStepSeconds);
    FadeLogo(0.0f, kLogoOutSeconds);
    Open(HideWhenOpen());
}

// The level is not rebuilt, only the screen changes, so the fixed wait is enough and the whole
// takes 0.8 s.
engine::Routine UITransition::TreasureTransitionRoutine(UISTATE state) {
    Close();
    co_await engine::WaitRealSeconds(kTreasureCoverSeconds);
    SwitchScreens(state);
    FadeLogo(0.0f, kLogoOutSeconds);
    Open(HideWhenOpen());
}

}  // namespace game
