/*
 * Binds the names found in data files and in calls by name to the C++ members of the menu, shop,
 * settings and pause screens. Two tables are filled in turn: the component registry gets a type
 * name and named fields for each screen type, and the operations get a "Type.Method" string for
 * each public action. Plain fields are bound by member pointer, while the switch lists go through
 * a custom reader that parses JSON. The code keeps no state of its own; it only fills the two
 * tables it is given.
 */
#include "game/ui/menu_types.h"

#include <string>

#include "engine/resources/component_registry.h"
#include "engine/scene/operations.h"
#include "game/ui/skin_button.h"
#include "game/ui/skin_preview.h"
#include "game/ui/toggle_data.h"
#include "game/ui/ui_menu.h"
#include "game/ui/ui_pause.h"
#include "game/ui/ui_settings.h"
#include "game/ui/ui_shop.h"
#include "game/ui/ui_skin.h"

namespace game {

namespace {

// "toggleData" of a dialog: its list of switches.
template <class Dialog>
auto ReadSwitches() {
    // The reader passes on the result of ReadToggleData, which replaces the list only once the
    // whole value has been read. A bad entry therefore leaves dialog.toggleData as it was and puts
    // the reason in *error.
    return [](Dialog& dialog, const nlohmann::json& value, const engine::FieldContext& at,
              std::string* error) { return ReadToggleData(value, at, dialog.toggleData, error); };
}

// Each string is the key that data uses, and it is independent of the member beside it. Renaming a
// member needs a change to the pointer alone, but changing a string cuts off data written with the
// old one.
void RegisterComponents(engine::ComponentRegistry& registry) {
    registry.Register<UIMenu>(UIMenu::kTypeName)
        .Field("money", &UIMenu::money)
        .Field("level", &UIMenu::level)
        .Field("settings", &UIMenu::settings)
        .Field("play", &UIMenu::play)
        .Field("shop", &UIMenu::shop)
        .Field("upSpeed", &UIMenu::upSpeed)
        .Field("upSize", &UIMenu::upSize)
        .Field("upWeight", &UIMenu::upWeight)
        .Field("speedPrice", &UIMenu::speedPrice)
        .Field("sizePrice", &UIMenu::sizePrice)
        .Field("weightPrice", &UIMenu::weightPrice)
        .Field("speedLvl", &UIMenu::speedLvl)
        .Field("sizeLvl", &UIMenu::sizeLvl)
        .Field("weightLvl", &UIMenu::weightLvl)
        .Field("speedDecline", &UIMenu::speedDecline)
        .Field("sizeDecline", &UIMenu::sizeDecline)
        .Field("weightDecline", &UIMenu::weightDecline);
    registry.Register<UIShop>(UIShop::kTypeName)
        .Field("backHome", &UIShop::backHome)
        .Field("desc", &UIShop::desc)
        .Field("money", &UIShop::money)
        .Field("skinSpr", &UIShop::skinSpr)
        .Field("toggleGroup", &UIShop::toggleGroup)
        .Field("skin", &UIShop::skin)
        .Field("notice", &UIShop::notice)
        .Field("noticeText", &UIShop::noticeText);
    // skinID is left out on purpose of the field list's job: the shop's set-up assigns it, so it
    // is not read from data.
    registry.Register<SkinButton>(SkinButton::kTypeName)
        .Field("selectedSkinToggle", &SkinButton::selectedSkinToggle)
        .Field("locked", &SkinButton::locked);
    // The order of skinObj matters, because SetSkin uses the skin number as the index into it.
    // stage may stay unset; Show then switches the preview's own object.
    registry.Register<SkinPreview>(SkinPreview::kTypeName)
        .Field("skinObj", &SkinPreview::skinObj)
        .Field("stage", &SkinPreview::stage);
    registry.Register<UISkin>(UISkin::kTypeName)
        .Field("cont", &UISkin::cont)
        .Field("onOffer", &UISkin::onOffer);
    registry.Register<UISettings>(UISettings::kTypeName)
        .Field("anim", &UISettings::anim)
        .Field("accept", &UISettings::accept)
        .Custom("toggleData", ReadSwitches<UISettings>());
    // Uses the same switch reader as the settings dialog, so both accept one toggleData layout.
    registry.Register<UIPause>(UIPause::kTypeName)
        .Field("anim", &UIPause::anim)
        .Field("resume", &UIPause::resume)
        .Field("home", &UIPause::home)
        .Field("countdown", &UIPause::countdown)
        .Custom("toggleData", ReadSwitches<UIPause>());
}

// Whether the dialog came up: the in-level display's pause button stops the clock only then.
bool OpenPause() {
    return UIPause::Open() != nullptr;
}

// RegisterMethod takes members of a screen, while RegisterFunction also serves OpenPause, a free
// function that needs no screen object to be called on.
void RegisterOperations(engine::Operations& operations) {
    operations.RegisterMethod("UIMenu.EnableUI", &UIMenu::EnableUI);
    operations.RegisterMethod("UIShop.Init", &UIShop::Init);
    operations.RegisterMethod("UIShop.EnableUI", &UIShop::EnableUI);
    operations.RegisterMethod("UIShop.UpdateSkinUnlock", &UIShop::UpdateSkinUnlock);
    operations.RegisterMethod("UIShop.UnlockTreasureSkin", &UIShop::UnlockTreasureSkin);
    operations.RegisterMethod("UIShop.UpdatePrice", &UIShop::UpdatePrice);
    operations.RegisterMethod("SkinButton.UnlockSkin", &SkinButton::UnlockSkin);
    operations.RegisterMethod("SkinPreview.SetSkin", &SkinPreview::SetSkin);
    operations.RegisterFunction("UISkin.CheckSkin", &UISkin::CheckSkin);
    operations.RegisterMethod("UISettings.Init", &UISettings::Init);
    operations.RegisterMethod("UISettings.Accept", &UISettings::Accept);
    operations.RegisterMethod("UISettings.Sound", &UISettings::Sound);
    operations.RegisterMethod("UISettings.Vibrate", &UISettings::Vibrate);
    operations.RegisterMethod("UISettings.DisableUI", &UISettings::DisableUI);
    operations.RegisterFunction("UIPause.Open", &OpenPause);
    operations.RegisterMethod("UIPause.Init", &UIPause::Init);
    operations.RegisterMethod("UIPause.Resume", &UIPause::Resume);
    operations.RegisterMethod("UIPause.Sound", &UIPause::Sound);
    operations.RegisterMethod("UIPause.Music", &UIPause::Music);
    operations.RegisterMethod("UIPause.Vibrate", &UIPause::Vibrate);
}

}  // namespace

void RegisterMenuScreenTypes(engine::ComponentRegistry& registry, engine::Operations& operations) {
    RegisterComponents(registry);
    RegisterOperations(operations);
}

}  // namespace game
