#include "game/ui/ui_win.h"

#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "game/core/game_manager.h"
#include "game/level/get_skin.h"
#include "game/ui/screen_feedback.h"

namespace game {

namespace {

GetSkin* TreasureModel() {
    GameManager* manager = GameManager::Instance();
    engine::Object* display = manager ? manager->getSkin.get() : nullptr;
    return display ? display->GetComponent<GetSkin>() : nullptr;
}

}  // namespace

void UIWin::OnStart() {
    anim = object().GetComponent<engine::Animator>();
    Wire(cont, this, &UIWin::Continue);
}

void UIWin::OnDisable() {
    // The model turns in front of the camera: once the screen is gone it would stand in the
    // way of the menu and of the next level.
    if (GetSkin* model = TreasureModel()) model->Hide();
}

void UIWin::EnableUI() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    ShowPlayerCoins(manager->Money());
    PlayEffect(SFX::WIN);
    ShowReward(manager->TempMoney);
    SetShown(getSkin.get(), false);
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
    ShowProgressAt(wins);
    const int reached = (wins + 1) % kWinsPerTreasure;
    // A completed cycle fills the bar rather than emptying it.
    if (engine::UiImage* bar = fill.get())
        engine::tween::FillAmountTo(*bar, reached == 0 ? 1.0f : CycleFraction(reached),
                                    kBarSeconds);
    ShowTreasureModel();
    countUp_ = StartRoutine(FillText());
}

engine::Routine UIWin::FillText() {
    GameManager* manager = GameManager::Instance();
    const int start = manager ? manager->WinLevel() % kWinsPerTreasure * kPercentPerWin : 0;
    for (int i = 0; i < kCountUpSteps; ++i) {
        if (engine::Label* label = fillText.get()) label->text = PercentText(start + 1 + i);
        co_await engine::WaitSeconds(kCountUpStepSeconds);
    }
    co_await engine::NextPhysicsStep();
    if (engine::Button* button = cont.get()) {
        // It pops in rather than appearing from nowhere.
        engine::Object& shown = button->object();
        SetShown(&shown, true);
        shown.transform().localScale = glm::vec3(kContinuePopFrom, kContinuePopFrom, 1.0f);
        engine::tween::ScaleTo(shown, glm::vec3(1.0f), kContinuePopSeconds)
            .SetEase(engine::Ease::OutBack);
    }
    manager = GameManager::Instance();
    if (manager && manager->WinLevel() % kWinsPerTreasure == 0) SetShown(getSkin.get(), true);
}

void UIWin::ShowTreasureModel() {
    if (GetSkin* model = TreasureModel()) model->ChangeSkin();
}

void UIWin::Continue() {
    CreditAndLeave(false);
}

}  // namespace game
