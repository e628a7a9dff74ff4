// The win screen (screen "Win", state WIN): the reward the finish flow computed beside the
// player's coins, and the progress towards the next treasure skin: the bar fills from this
// cycle's old share to the new one over a second while the percent counts up, with continue
// hidden meanwhile; the treasure skin's model turns behind the screen. When this win completes a
// cycle of five, the treasure panel (getSkin) comes up too. Continue credits the reward with the
// flying coins and goes on to the menu on the next level. With every treasure skin won there is
// no progress to show and continue is there at once.
#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "game/ui/result_screen.h"

namespace game {

class UIWin : public ResultScreen {
public:
    static constexpr const char* kTypeName = "UIWin";
    static constexpr int kCountUpSteps = 20;
    static constexpr float kCountUpStepSeconds = 0.05f;  // scaled; with the bar's 1 s tween
    static constexpr float kBarSeconds = 1.0f;
    static constexpr float kContinuePopFrom = 0.6f;  // its scale when it comes back
    static constexpr float kContinuePopSeconds = 0.25f;

    engine::Ref<engine::Animator> anim;  // the screen's own; taken when it first becomes active
    engine::ObjectRef getSkin;           // the treasure panel, shown when a cycle completes

    // Fills the screen from the finished level; the screen controller calls it on every WIN.
    void EnableUI();
    // Counts the percent up in step with the bar, then shows continue (and the treasure panel
    // when the finish flow's count of wins has completed a cycle).
    engine::Routine FillText();

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    void Continue();
    // The turning model of the next treasure skin, behind the screen.
    void ShowTreasureModel();

    engine::RoutineHandle countUp_;
};

}  // namespace game
