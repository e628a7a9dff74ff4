#include "game/ui/ui_loading.h"

#include <string>

#include "engine/render/renderer.h"
#include "engine/tween/tweens.h"

namespace game {

namespace {
constexpr float kBarSeconds = 0.3f;
constexpr float kTextPeriod = 0.1f;
constexpr float kCloseSeconds = 0.67f;
}  // namespace

std::string UILoading::TextFor(float barValue) {
    return "LOADING..." + std::to_string(static_cast<int>(barValue * 100.0f)) + "%";
}

void UILoading::OnStart() {
    anim = object().GetComponent<engine::Animator>();
    StartRoutine(LoadingText());
    if (engine::Slider* bar = loadingBar.get()) bar->SetValue(0.0f);
}

engine::Routine UILoading::LoadingText() {
    while (object().activeInHierarchy()) {
        co_await engine::WaitSeconds(kTextPeriod);
        engine::Label* label = loading.get();
        engine::Slider* bar = loadingBar.get();
        if (label && bar) label->text = TextFor(bar->value());
    }
}

void UILoading::OnEnable() {
    if (coversWorld_) return;
    engine::Renderer::Of(engine()).AddWorldCover();
    coversWorld_ = true;
}

void UILoading::OnDisable() {
    UncoverWorld();
}

void UILoading::UncoverWorld() {
    if (!coversWorld_) return;
    coversWorld_ = false;
    // Also while the engine closes: never adds a renderer just to take a cover off it.
    if (engine::Renderer* renderer = engine().GetSystem<engine::Renderer>())
        renderer->RemoveWorldCover();
}

void UILoading::AddLoadingBar(float value) {
    currValue += value;
    // One increment ahead of the total; earlier tweens are left to run.
    if (engine::Slider* bar = loadingBar.get())
        engine::tween::ValueTo(*bar, currValue + value, kBarSeconds);
}

void UILoading::FadeAnimation() {
    // The world shows through the fading screen.
    UncoverWorld();
    StartRoutine(FadeRoutine());
}

engine::Routine UILoading::FadeRoutine() {
    if (engine::Animator* animator = anim.get()) animator->Play(kCloseState);
    co_await engine::WaitSeconds(kCloseSeconds);
    object().SetActive(false);
}

}  // namespace game
