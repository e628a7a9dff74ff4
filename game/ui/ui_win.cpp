/*
 * Fills the win screen from the game session and runs its two animations as routines. EnableUI
 * sets every label, bar and button to its starting state, then starts CountReward for the reward
 * and, while a treasure is left, FillText for the percent. Both routines write labels over many
 * frames, so each handle is stopped before its routine is started again. The session is looked up
 * afresh wherever it is needed and may be null, and the widget references are tested before use.
 */
#include "game/ui/ui_win.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/level/game_session.h"
#include "game/level/get_skin.h"
#include "game/ui/screen_feedback.h"

namespace game {

namespace {

// Goes from the session to its display object to the component, giving null as soon as one is
// absent. The session's getSkin is the turning model, not the panel that UIWin keeps under the
// same name.
GetSkin* TreasureModel() {
    GameSession* manager = GameSession::Instance();
    engine::Object* display = manager ? manager->getSkin.get() : nullptr;
    return display ? display->GetComponent<GetSkin>() : nullptr;
}

}  // namespace

void UIWin::OnStart() {
    anim = object().GetComponent<engine::Animator>();
    Wire(cont, this, &UIWin::Continue);
}

void UIWin::OnDisable() {
    ResultScreen::OnDisable();
    // The model turns in front of the camera: once the screen is gone it would stand in the
    // way of the menu and of the next level.
    if (GetSkin* model = TreasureModel()) model->Hide();
}

// Without a session it returns before touching anything, so the screen keeps what it last showed.
void UIWin::EnableUI() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    ShowPlayerCoins(manager->Money());
    PlayEffect(SFX::WIN);
    const GameSession::LevelReport* report = manager->lastReport ? &*manager->lastReport : nullptr;
    if (engine::Label* label = multiplier.get())
        label->text = MultiplierText(report ? report->multiplier : manager->Multiplier);
    // A count left from an earlier win would write to the same label as the new one.
    StopRoutine(rewardCount_);
    const int start = CountUpStart(manager->TempMoney);
    ShowReward(start);
    rewardCount_ = StartRoutine(CountReward(start, manager->TempMoney));
    // Hides the panel an earlier win may have left up; FillText shows it again when the cycle is
    // complete.
    SetShown(getSkin.get(), false);
    // Stopped before the early return below, so that an old count cannot go on when no treasure is
    // left.
    StopRoutine(countUp_);
    const int treasure = manager->TreasureSkin();
    const bool treasureLeft = treasure < kNoTreasureLeft;
    ShowProgressGroup(treasureLeft);
    if (!treasureLeft) {
        if (engine::Button* button = cont.get()) SetShown(&button->object(), true);
        return;
    }
    if (engine::Button* button = cont.get()) SetShown(&button->object(), false);
    ShowSkinIcon(treasure);
    // The wins before this one: the finish flow counts this win a second from now.
    const int wins = manager->WinLevel();
    // The bar has to stand at the old share first, because the tween below starts from what it
    // shows.
    ShowProgressAt(wins);
    // With a cycle of five, 7 earlier wins give 8 % 5 = 3, and 4 earlier wins give 0, the
    // completed cycle.
    const int reached = (wins + 1) % kWinsPerTreasure;
    // A completed cycle fills the bar rather than emptying it.
    if (engine::UiImage* bar = fill.get())
        engine::tween::FillAmountTo(*bar, reached == 0 ? 1.0f : CycleFraction(reached),
                                    kBarSeconds);
    ShowTreasureModel();
    countUp_ = StartRoutine(FillText());
}

engine::Routine UIWin::FillText() {
    GameSession* manager = GameSession::Instance();
    // Only the wins inside the current cycle count. The labels then run from start + 1 to start +
    // 20, one for each step.
    const int start = manager ? manager->WinLevel() % kWinsPerTreasure * kPercentPerWin : 0;
    for (int i = 0; i < kCountUpSteps; ++i) {
        if (engine::Label* label = fillText.get()) label->text = PercentText(start + 1 + i);
        co_await engine::WaitSeconds(kCountUpStepSeconds);
    }
    co_await engine::NextPhysicsStep();
    if (engine::Button* button = cont.get()) {
        // It pops in rather than appearing from nowhere.
        engine::Object& shown = button->object();
        // Shown and shrunk in the same step, so no frame draws the button at full size before the
        // pop.
        SetShown(&shown, true);
        shown.transform().SetLocalScale(glm::vec3(kContinuePopFrom, kContinuePopFrom, 1.0f));
        engine::tween::ScaleTo(shown, glm::vec3(1.0f), kContinuePopSeconds)
            .SetEase(engine::Ease::OutBack);
        // Continue (or the treasure's claim in its place) takes a press once it has popped in:
        // a tap still meant for the count-up does not leave the screen.
        if (auto* gate = object().GetComponent<engine::CanvasGroup>())
            gate->OpenAfter(kContinuePopSeconds);
    }
    // Looked up again after the waits: the session may have changed, and its win count now
    // decides. If 4 wins have become 5, 5 % 5 is 0 and the panel comes up.
    manager = GameSession::Instance();
    if (manager && manager->WinLevel() % kWinsPerTreasure == 0) SetShown(getSkin.get(), true);
}

void UIWin::ShowTreasureModel() {
    if (GetSkin* model = TreasureModel()) model->ChangeSkin();
}

std::string UIWin::MultiplierText(float value) {
    // Hundredths, rounded: the walls' steps are halves, and nothing finer is worth showing.
    const long hundredths = std::lround(std::max(0.0f, value) * 100.0f);
    // 3.5 becomes 350, so "x3" and a part of 50, written ".5". A part of 5 becomes ".05" and one
    // of 25 ".25"; a negative value is raised to 0 and gives "x0".
    std::string text = "x" + std::to_string(hundredths / 100);
    const long part = hundredths % 100;
    if (part == 0) return text;
    text += part % 10 == 0 ? "." + std::to_string(part / 10)
                           : (part < 10 ? ".0" : ".") + std::to_string(part);
    return text;
}

int UIWin::CountUpStart(int reward) {
    const GameSession* manager = GameSession::Instance();
    if (!manager || !manager->lastReport || !manager->lastReport->win) return std::min(0, reward);
    // Added in 64 bits so that a very large coin count cannot overflow before the clamp.
    const int64_t base = static_cast<int64_t>(manager->lastReport->coins) + kRewardBase;
    // 50 coins and a reward of 525 start at 150; a reward of 120 would start at 120. The lower
    // bound follows a negative reward down, since clamp needs its bounds in order.
    return static_cast<int>(std::clamp<int64_t>(base, std::min(0, reward), reward));
}

engine::Routine UIWin::CountReward(int from, int to) {
    ShowReward(from);
    co_await engine::WaitRealSeconds(kRewardHoldSeconds);
    const engine::Clock& clock = engine().clock();
    const double started = clock.realtime();
    const int64_t span = static_cast<int64_t>(to) - from;
    for (;;) {
        // Measured from one starting time rather than summed by frame, so slow frames do not
        // lengthen the count.
        const double progress = (clock.realtime() - started) / kRewardCountSeconds;
        if (progress >= 1.0) break;
        const float eased = engine::Eased(engine::Ease::OutCubic, static_cast<float>(progress));
        // From 150 to 525, halfway through the second, the ease gives 0.875 and the label shows
        // 150 + 328 = 478.
        ShowReward(from + static_cast<int>(static_cast<double>(span) * eased));
        co_await engine::NextFrame();
    }
    ShowReward(to);
    PopReward();
}

void UIWin::FinishRewardCount() {
    // Stopped before the label is written, or the routine could put a partial number back over it.
    StopRoutine(rewardCount_);
    if (const GameSession* manager = GameSession::Instance()) ShowReward(manager->TempMoney);
}

void UIWin::PopReward() {
    engine::Label* label = reward.get();
    if (!label) return;
    engine::Object& number = label->object();
    // Ending a running tween and resetting the scale gives the punch a base of 1, even if the last
    // pop was cut short.
    engine::tween::Kill(number);
    number.transform().SetLocalScale(glm::vec3(1.0f));
    engine::tween::PunchScale(number, glm::vec3(kRewardPop, kRewardPop, 0.0f), kRewardPopSeconds, 8,
                              0.5f)
        .SetRealTime(true);
}

void UIWin::Continue() {
    FinishRewardCount();
    CreditAndLeave(false);
}

}  // namespace game
