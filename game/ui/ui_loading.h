// The loading screen shown once while the start-up loads the screens, the sounds and the first
// level: a progress bar the start-up advances in increments, a "LOADING...N%" label that follows
// the bar every 0.1 s, and a closing animation ("Close") when the start-up is done.
//
// The bar runs one increment ahead of the total given so far: each AddLoadingBar(v) moves it
// to total + v over 0.3 s (the slider keeps it within 0..1), so it is full before the last
// increment arrives.
#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

namespace game {

class UILoading : public engine::Component {
public:
    ENGINE_COMPONENT(UILoading, engine::Component)
    static constexpr const char* kTypeName = "UILoading";
    static constexpr const char* kCloseState = "Close";

    engine::Ref<engine::Animator> anim;  // the screen's own; taken when it first becomes active
    engine::Ref<engine::Label> loading;
    engine::Ref<engine::Slider> loadingBar;
    float currValue = 0.0f;  // the increments given so far

    // One increment of the bar.
    void AddLoadingBar(float value);
    // Plays "Close" and hides the screen 0.67 s later.
    void FadeAnimation();
    // Refreshes the label from the bar every 0.1 s while the screen is shown.
    engine::Routine LoadingText();

    // The label's text for a bar value: "LOADING..." and the whole percent, truncated.
    static std::string TextFor(float barValue);

protected:
    void OnStart() override;
    // While shown (and not yet fading) the screen hides the whole world, which is then not drawn.
    void OnEnable() override;
    void OnDisable() override;

private:
    void UncoverWorld();
    bool coversWorld_ = false;
    engine::Routine FadeRoutine();
};

}  // namespace game
