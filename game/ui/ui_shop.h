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
    static constexpr const char* kTypeName = "UIShop";
    static constexpr float kHomeSeconds = 0.35f;
    static constexpr const char* kAllUnlocked = "ALL SKIN UNLOCKED";
    // Positions in skinSpr.
    static constexpr int kUnlockedLook = 0;
    static constexpr int kSelectedLook = 1;
    static constexpr int kLockedLook = 2;

    engine::Ref<engine::Button> backHome;
    // Position p names, as one digit, the cell unlocked p-th.
    std::string skinOrder = "012345";
    engine::Ref<engine::Label> desc;
    engine::Ref<engine::Label> money;
    std::vector<engine::Ref<engine::UiImage>> skinSpr;  // the three looks of a cell
    engine::Ref<engine::ToggleGroup> toggleGroup;
    std::vector<engine::ObjectRef> skin;  // the cells, by skin number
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
};

}  // namespace game
