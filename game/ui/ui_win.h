// The win screen (screen "Win", state WIN): the reward the finish flow computed beside the
// player's coins, and the progress towards the next treasure skin: the bar fills from this
// cycle's old share to the new one over a second while the percent counts up, with continue
// hidden meanwhile; the treasure skin's model turns behind the screen. When this win completes a
// cycle of five, the treasure panel (getSkin) comes up too. Continue credits the reward with the
// flying coins and goes on to the menu on the next level. With every treasure skin won there is
// no progress to show and continue is there at once.
//
// Beside the reward a badge shows the multiplier the walls reached ("x3.5"), and the reward
// counts up in real time from what the level brought before it was multiplied (its coins plus
// 100) to the reward itself, which it shows exactly at the end with a little pop. Continue
// pressed meanwhile cuts the count short: the label shows the reward that is paid.
#pragma once

#include "engine/animation/animator.h"
#include "engine/scene/refs.h"
#include "game/ui/result_screen.h"

namespace game {

class UIWin : public ResultScreen {
public:
    ENGINE_COMPONENT(UIWin, ResultScreen)
    static constexpr const char* kTypeName = "UIWin";
    static constexpr int kCountUpSteps = 20;
    static constexpr float kCountUpStepSeconds = 0.05f;  // scaled; with the bar's 1 s tween
    static constexpr float kBarSeconds = 1.0f;
    static constexpr float kContinuePopFrom = 0.6f;  // its scale when it comes back
    static constexpr float kContinuePopSeconds = 0.25f;
    // The reward's count-up: held at its start while the panel pops in, then counted (real
    // seconds), then a pop of the number.
    static constexpr float kRewardHoldSeconds = 0.35f;
    static constexpr float kRewardCountSeconds = 1.0f;
    static constexpr float kRewardPop = 0.15f;
    static constexpr float kRewardPopSeconds = 0.3f;
    static constexpr int kRewardBase = 100;  // what a win adds to the coins before multiplying

    engine::Ref<engine::Animator> anim;     // the screen's own; taken when it first becomes active
    engine::ObjectRef getSkin;              // the treasure panel, shown when a cycle completes
    engine::Ref<engine::Label> multiplier;  // the multiplier reached, beside the reward

    // Fills the screen from the finished level; the screen controller calls it on every WIN.
    void EnableUI();
    // Counts the percent up in step with the bar, then shows continue (and the treasure panel
    // when the finish flow's count of wins has completed a cycle).
    engine::Routine FillText();

    // "x" and the multiplier with at most two decimals, no trailing zeros: "x3.5", "x4".
    static std::string MultiplierText(float multiplier);
    // Where the reward's count-up starts: the level's coins plus 100 from the finish's report
    // of a win, within 0 and the reward; 0 without one.
    static int CountUpStart(int reward);

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    void Continue();
    // The turning model of the next treasure skin, behind the screen.
    void ShowTreasureModel();
    // Counts the reward label from `from` to `to`, ending on `to` exactly.
    engine::Routine CountReward(int from, int to);
    // Ends a count-up still running, the reward shown in full.
    void FinishRewardCount();
    void PopReward();

    engine::RoutineHandle countUp_;
    engine::RoutineHandle rewardCount_;
};

}  // namespace game
