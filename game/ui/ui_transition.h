// The full-screen cover drawn while the level is torn down and built again: the background
// closes over the screen (its scale from 6 or more, open, to 0.7, closed), the logo comes in, the
// level is rebuilt behind the cover, the screen state is switched, and the cover opens again. Every
// tween here runs in real time and every wait counts real seconds, so a transition also runs
// while the game is paused. The screen controller activates the cover and starts a transition;
// each transition deactivates the cover once the screen is open again.
//
// From the request: covered after 0.3 s, rebuilt as soon as the level build allows, open again
// 0.5 s after the build ends. A transition must not be asked for while another runs.
//
// The cover opens only on a whole level. While the build waits for its stage (fetched over the
// network on the web page) for longer than a moment, "Connecting..." shows under the logo; a
// build that ends without a level (the stage stayed away through the resources' retries) shows
// the unavailable card over the logo, and its Retry builds again, as often as it is pressed.
#pragma once

#include <functional>

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/ui/ui_state.h"

namespace game {

class UITransition : public engine::Component {
public:
    ENGINE_COMPONENT(UITransition, engine::Component)
    static constexpr const char* kTypeName = "UITransition";
    static constexpr float kOpenScale = 6.0f;
    static constexpr float kClosedScale = 0.7f;

    engine::Ref<engine::UiImage> background;  // the covering shape: only its scale is animated
    engine::Ref<engine::UiImage> logo;        // shown while covered: its alpha and scale animate
    engine::ObjectRef connecting;             // the line shown while the stage is awaited
    engine::ObjectRef unavailable;            // the card shown when no level could be built
    engine::Ref<engine::Button> retryButton;  // on the card: builds again

    // The wait for a stage after which "Connecting..." shows (real seconds): a stage that comes
    // at once, or from the page's cache, never flashes it.
    static constexpr double kConnectingAfter = 0.25;

    // Starts the main transition: rebuild, then the menu (or straight into play for a retry).
    void StartTransition(bool retry, float delay);
    // The shorter variants: rebuild and play; or no rebuild, just switch to `state`.
    void StartTransition(UISTATE state);
    void StartTransitionTreasure(UISTATE state);

    // The routines behind them (the screen controller starts the first one itself).
    engine::Routine TransitionRoutine(float delay, bool retry);
    engine::Routine TransitionRoutine(UISTATE state);
    engine::Routine TreasureTransitionRoutine(UISTATE state);

    // Builds the level behind the cover until one stands (the unavailable card in between).
    engine::Routine BuildLevel();
    // Asks the unavailable card's build again (its Retry button).
    void Retry();

    // The background's scale when open: kOpenScale, or more where the screen is wider than
    // the hole at that scale spans (a tablet, a phone held sideways).
    float OpenScale() const;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Shows or hides the unavailable card (and the waiting line with it).
    void ShowUnavailable(bool shown);
    bool retryAsked_ = false;
    // The background shrinks over the screen, then the logo fades in with a punch.
    void Close();
    // The background grows off the screen; `then` runs when it has.
    void Open(std::function<void()> then);
    void FadeLogo(float alpha, float seconds);
    // Deactivates the cover once it is open (after `extra`, for the retry's run start).
    std::function<void()> HideWhenOpen(std::function<void()> extra = {});
};

}  // namespace game
