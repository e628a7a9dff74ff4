// The skin shop (screen "Shop", state SHOP): a cell per ball skin, the coins, the turning
// preview of the skin in use, and the way home. Skins are not sold: skin 0 is owned from the
// start and the others are won as treasure skins; any unlocked cell can be picked.
//
// Init, run once by the start-up, takes the cells (one per physics step), shows the first
// TotalSkin + 1 cells of skinOrder unlocked and the rest locked, wires the cells and turns on
// the cell of the skin in use, which dresses the level's ball and the preview. Picking a cell
// (its toggle turning on) puts that skin on at once: saved, the ball on the track swapped in
// place, the preview changed; the toggle group turns the old cell off.
//
// A cell's background takes one of three looks (skinSpr): unlocked, selected (the skin in use)
// and locked. The looks are images kept hidden in the template; a cell copies the look's colours
// and shape.
//
// A locked cell's toggle takes no presses; a finger on it lands on its lock, which answers: the
// decline sound and buzz, a sideways shake of the cell, and the notice over the description
// saying how many more wins bring the skin (treasure_wins.h), for a couple of seconds.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "game/ui/skin_button.h"

namespace game {

class UIShop : public engine::Component {
public:
    ENGINE_COMPONENT(UIShop, engine::Component)
    static constexpr const char* kTypeName = "UIShop";
    static constexpr float kHomeSeconds = 0.35f;
    static constexpr const char* kAllUnlocked = "ALL SKIN UNLOCKED";
    // Positions in skinSpr.
    static constexpr int kUnlockedLook = 0;
    static constexpr int kSelectedLook = 1;
    static constexpr int kLockedLook = 2;
    // The locked cell's answer: its shake (canvas units, real seconds, swings), and how long the
    // notice stands before it fades (real seconds).
    static constexpr float kShakeReach = 16.0f;
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr int kShakeSwings = 3;
    static constexpr float kNoticeSeconds = 2.0f;
    static constexpr float kNoticeFadeSeconds = 0.3f;
    static constexpr float kNoticePop = 0.12f;

    engine::Ref<engine::Button> backHome;
    // Position p names, as one digit, the cell unlocked p-th.
    std::string skinOrder = "012345";
    engine::Ref<engine::Label> desc;
    engine::Ref<engine::Label> money;
    std::vector<engine::Ref<engine::UiImage>> skinSpr;  // the three looks of a cell
    engine::Ref<engine::ToggleGroup> toggleGroup;
    std::vector<engine::ObjectRef> skin;  // the cells, by skin number
    engine::ObjectRef notice;             // what a locked cell says, shown for a moment
    engine::Ref<engine::Label> noticeText;
    // Filled by Init.
    std::vector<engine::Ref<SkinButton>> skinButton;
    std::vector<engine::Ref<engine::UiImage>> skinImg;

    // The shop's set-up, run once by the start-up to its end.
    engine::Routine Init();
    // Refreshes the coins and, once every treasure skin is won, the description; on every SHOP.
    void EnableUI();
    // Unlocks every owned skin's cell and selects the skin in use.
    void UpdateSkinUnlock();
    // Gives the player the next treasure skin and puts it on.
    void UnlockTreasureSkin();
    // Skins have no price: nothing to show.
    void UpdatePrice() {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Home();
    // A cell's toggle changed: act true puts its skin on.
    void ChangeSkin(bool act, int skinID);
    void SetLook(int cell, int look);
    void ShowUnlocked(int cell);
    void ShowLocked(int cell);
    SkinButton* Cell(int cell) const;
    void ShowPreview(bool shown);
    // A press on each cell's lock calls LockedCell with the cell.
    void WireLocks();
    void LockedCell(int cell);
    void ShowNotice(const std::string& text);
    void HideNotice();
    // Holds the notice, then fades it out.
    engine::Routine NoticeFading();

    engine::RoutineHandle noticeFading_;
};

}  // namespace game
