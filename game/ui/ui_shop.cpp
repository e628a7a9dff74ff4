/*
 * Keeps the shop's cells in step with the player's saved skins, and the ball and the preview in
 * step with the cell that is on. Control runs through the toggles: Init and UpdateSkinUnlock turn
 * a cell's toggle on, its listener calls ChangeSkin, and that saves the skin and dresses level and
 * preview. The vectors filled by Init are indexed by skin number; until then the cell helpers find
 * nothing and do nothing. A press on a locked cell goes through its lock to a timed notice, whose
 * single routine handle lets it be restarted or cut short.
 */
#include "game/ui/ui_shop.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "game/core/pre_loader.h"
#include "game/core/saturating.h"
#include "game/level/game_session.h"
#include "game/ui/screen_feedback.h"
#include "game/ui/skin_preview.h"
#include "game/ui/treasure_wins.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_shake.h"

namespace game {

namespace {

// The drawing of one image put on another: colours, shape, outline, shadow, sprite.
void CopyLook(const engine::UiImage& from, engine::UiImage& to) {
    // Fields are copied one by one, so whatever else the target image holds stays as it was.
    to.color = from.color;
    to.sprite = from.sprite;
    to.sliced = from.sliced;
    to.shape = from.shape;
    to.cornerRadius = from.cornerRadius;
    to.gradient = from.gradient;
    to.colorBottom = from.colorBottom;
    to.outlineWidth = from.outlineWidth;
    to.outlineColor = from.outlineColor;
    to.shadowColor = from.shadowColor;
    to.shadowOffset = from.shadowOffset;
    to.shadowSoftness = from.shadowSoftness;
}

// Looked up on each call and not kept. Callers must take null: there is no preview without a
// session.
SkinPreview* Preview() {
    const GameSession* manager = GameSession::Instance();
    engine::Object* preview = manager ? manager->skinPreview.get() : nullptr;
    return PreLoader::Get<SkinPreview>(preview);
}

}  // namespace

// Each cell gets its slot before its button is checked, so skin numbers stay valid as positions
// even past a cell without a SkinButton. The pause in the loop spreads the work over physics
// steps, so the caller has to run the routine to its end.
engine::Routine UIShop::Init() {
    const int cells = static_cast<int>(skin.size());
    skinButton.assign(cells, {});
    skinImg.assign(cells, {});
    for (int i = 0; i < cells; ++i) {
        engine::Object* cell = skin[i].get();
        skinImg[i] = PreLoader::Get<engine::UiImage>(cell);
        SkinButton* button = PreLoader::Get<SkinButton>(cell);
        skinButton[i] = button;
        if (button) button->skinID = i;
        co_await engine::NextPhysicsStep();
        if (!button) {
            engine::LogWarning("skin cell " + std::to_string(i) + " has no SkinButton");
            continue;
        }
        if (engine::Toggle* toggle = button->selectedSkinToggle.get())
            toggle->SetGroup(toggleGroup.get());
    }

    const GameSession* manager = GameSession::Instance();
    const int unlocked = manager ? manager->TotalSkin() : 0;
    // With TotalSkin 2 and the order 012345, positions 0 to 2 are unlocked and 3 to 5 locked. Skin
    // 0 is not in the count, hence > and not >=.
    for (int p = 0; p < static_cast<int>(skinOrder.size()) && p < cells; ++p) {
        // The character '4' gives cell 4. A character that names no cell gives an index the
        // helpers refuse.
        const int cell = skinOrder[p] - '0';
        if (p > unlocked)
            ShowLocked(cell);
        else
            ShowUnlocked(cell);
    }

    // The listeners must be on before the toggle is turned on below: that change has to reach
    // ChangeSkin, or the ball and the preview would not get the saved skin.
    engine::Ref<UIShop> self = this;
    for (int id = 0; id < cells; ++id) {
        SkinButton* button = Cell(id);
        engine::Toggle* toggle = button ? button->selectedSkinToggle.get() : nullptr;
        if (!toggle) continue;
        toggle->onValueChanged.AddListener([self, id](bool on) {
            if (UIShop* shop = self.get()) shop->ChangeSkin(on, id);
        });
    }

    if (SkinButton* used = Cell(manager ? manager->SkinUsed() : 0))
        if (engine::Toggle* toggle = used->selectedSkinToggle.get()) toggle->SetIsOn(true);
    Wire(backHome, this, &UIShop::Home);
    WireLocks();
}

void UIShop::WireLocks() {
    engine::Ref<UIShop> self = this;
    for (int id = 0; id < static_cast<int>(skinButton.size()); ++id) {
        SkinButton* button = Cell(id);
        engine::Object* lock = button ? button->locked.get() : nullptr;
        engine::Button* press = lock ? lock->GetComponent<engine::Button>() : nullptr;
        if (!press) continue;
        press->onClick.AddListener([self, id] {
            if (UIShop* shop = self.get()) shop->LockedCell(id);
        });
    }
}

// Sound and buzz answer even without a session; the notice needs the session's counts.
void UIShop::LockedCell(int cell) {
    PressFeedback(engine(), SFX::DECLINE);
    const GameSession* manager = GameSession::Instance();
    if (!manager) return;
    ShowNotice(UnlockText(
        WinsToUnlock(cell, manager->TreasureSkin(), manager->WinLevel(), manager->skinBought)));
    // Checked against skin and not through Cell, as the shake moves the cell's own object and
    // needs no SkinButton.
    engine::Object* at =
        cell >= 0 && cell < static_cast<int>(skin.size()) ? skin[cell].get() : nullptr;
    if (auto* place = at ? at->GetComponent<engine::RectTransform>() : nullptr)
        ShakeX(*place, kShakeReach, kShakeSeconds, kShakeSwings);
}

void UIShop::ShowNotice(const std::string& text) {
    engine::Object* pill = notice.get();
    if (engine::Label* label = noticeText.get()) label->text = text;
    if (!pill) return;
    // Hiding first stops the old countdown, which would otherwise take this notice away early, and
    // puts scale and alpha back to 1 for the new pop.
    HideNotice();
    pill->SetActive(true);
    // It comes up with a pop, and a tap while it shows starts its time again.
    engine::tween::PunchScale(*pill, glm::vec3(kNoticePop, kNoticePop, 0.0f), 0.25f, 8, 0.5f)
        .SetRealTime(true);
    noticeFading_ = StartRoutine(NoticeFading());
}

void UIShop::HideNotice() {
    // The countdown and the tweens are stopped before the values are reset, or a running pop or
    // fade would write over them. The alpha tween belongs to the group and not to the object, so
    // it is killed separately.
    StopRoutine(noticeFading_);
    engine::Object* pill = notice.get();
    if (!pill) return;
    engine::tween::Kill(*pill);
    pill->transform().SetLocalScale(glm::vec3(1.0f));
    if (auto* group = pill->GetComponent<engine::CanvasGroup>()) {
        engine::tween::Kill(*group);
        group->alpha = 1.0f;
    }
    pill->SetActive(false);
}

// The fade starts at 2.0 s and the notice goes off at 2.3 s; without a CanvasGroup it stands
// unfaded until then. The fade leaves alpha at 0, and the next ShowNotice restores it through
// HideNotice.
engine::Routine UIShop::NoticeFading() {
    co_await engine::WaitRealSeconds(kNoticeSeconds);
    engine::Object* pill = notice.get();
    auto* group = pill ? pill->GetComponent<engine::CanvasGroup>() : nullptr;
    if (group) engine::tween::AlphaTo(*group, 0.0f, kNoticeFadeSeconds).SetRealTime(true);
    co_await engine::WaitRealSeconds(kNoticeFadeSeconds);
    if (pill) pill->SetActive(false);
}

// Null for an index out of range, for a cell without a SkinButton, and for any cell before Init.
SkinButton* UIShop::Cell(int cell) const {
    if (cell < 0 || cell >= static_cast<int>(skinButton.size())) return nullptr;
    return skinButton[cell].get();
}

// An index outside the cells or the looks, or an empty reference, leaves the cell as it is.
void UIShop::SetLook(int cell, int look) {
    if (cell < 0 || cell >= static_cast<int>(skinImg.size())) return;
    engine::UiImage* background = skinImg[cell].get();
    const engine::UiImage* from =
        look >= 0 && look < static_cast<int>(skinSpr.size()) ? skinSpr[look].get() : nullptr;
    if (background && from) CopyLook(*from, *background);
}

// Gives the plain unlocked look even to the cell in use, so a caller that may touch that cell must
// set the selected look again afterwards.
void UIShop::ShowUnlocked(int cell) {
    SetLook(cell, kUnlockedLook);
    SkinButton* button = Cell(cell);
    if (!button) return;
    if (engine::Toggle* toggle = button->selectedSkinToggle.get()) toggle->interactable = true;
    if (engine::Object* lock = button->locked.get()) lock->SetActive(false);
}

void UIShop::ShowLocked(int cell) {
    // The lock overlay stays as the template has it.
    SetLook(cell, kLockedLook);
    SkinButton* button = Cell(cell);
    if (!button) return;
    if (engine::Toggle* toggle = button->selectedSkinToggle.get()) toggle->interactable = false;
}

void UIShop::EnableUI() {
    const GameSession* manager = GameSession::Instance();
    if (!manager) return;
    if (engine::Label* label = money.get()) label->text = std::to_string(manager->Money());
    // TotalSkin leaves out skin 0, so 5 means that skins 1 to 5 are won. Below that the label
    // keeps its text.
    if (engine::Label* label = desc.get(); label && manager->TotalSkin() >= 5)
        label->text = kAllUnlocked;
}

void UIShop::Home() {
    PressVibration(engine());
    PlayEffect(SFX::ACCEPT);
    if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::MENU, kHomeSeconds);
}

void UIShop::ChangeSkin(bool act, int skinID) {
    // A toggle going off only loses its look; saving and dressing belong to the call with act
    // true. A change from skin 1 to 3 is thus saved once, as 3.
    if (!act) {
        SetLook(skinID, kUnlockedLook);
        return;
    }
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    // A cell picked by the player; the start-up and the treasure put skins on silently.
    if (object().activeInHierarchy()) PressFeedback(engine(), SFX::ACCEPT);
    // The old cell is reset while SkinUsed still names it. The selected look comes last, so it
    // also stands when both are the same cell.
    SetLook(manager->SkinUsed(), kUnlockedLook);
    manager->SetSkinUsed(skinID);
    SetLook(skinID, kSelectedLook);
    if (LevelController* level = manager->LevelController.get()) level->ChangeSkin(skinID);
    if (SkinPreview* preview = Preview()) preview->SetSkin(skinID);
}

void UIShop::UpdateSkinUnlock() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    for (int i = 0; i < GameSession::kSkinCount; ++i) {
        if (manager->skinBought[i]) ShowUnlocked(i);
    }
    const int used = manager->SkinUsed();
    if (SkinButton* button = Cell(used))
        if (engine::Toggle* toggle = button->selectedSkinToggle.get()) toggle->SetIsOn(true);
    // The loop above gave this cell the unlocked look, and a toggle that was already on reports no
    // change, so the look is set here directly.
    SetLook(used, kSelectedLook);
}

void UIShop::UnlockTreasureSkin() {
    GameSession* manager = GameSession::Instance();
    if (!manager) return;
    const int treasure = manager->TreasureSkin();
    if (treasure < 0 || treasure + 1 >= GameSession::kSkinCount) {
        engine::LogWarning("no treasure skin left to unlock (treasure index " +
                           std::to_string(treasure) + ")");
        return;
    }
    // Index 2 wins skin 3. The index is not moved here: UISkin::Continue does that after the call,
    // and until then a second call would count the same skin again.
    const int won = treasure + 1;
    manager->skinBought[won] = true;
    // The count, the flags and the skin put on are one save.
    GameSession::SaveBatch batch(*manager);
    manager->SetTotalSkin(SaturatingAdd(manager->TotalSkin(), 1));
    manager->SaveSkinBought();
    // Must come before UpdateSkinUnlock, which reads SkinUsed to choose the toggle it turns on.
    manager->SetSkinUsed(won);
    UpdateSkinUnlock();
}

void UIShop::OnEnable() {
    ShowPreview(true);
}

void UIShop::OnDisable() {
    ShowPreview(false);
    // Otherwise a notice still active would come up again with the shop.
    HideNotice();
}

void UIShop::ShowPreview(bool shown) {
    if (SkinPreview* preview = Preview()) preview->Show(shown);
}

}  // namespace game
