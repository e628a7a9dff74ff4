// The main menu (screen "MainMenu", state MENU): the coins and the level, and the way into play,
// the shop and the settings. PLACEHOLDER: the upgrade cards and their purchases are still to be
// built on this screen; what is here is what the screen controller and the start-up need.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace game {

class UIMenu : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIMenu";

    engine::Ref<engine::Label> money;
    engine::Ref<engine::Label> level;
    engine::Ref<engine::Button> settings;
    engine::Ref<engine::Button> play;
    engine::Ref<engine::Button> shop;

    // Refreshes the labels from the saved record; the screen controller calls it on every MENU.
    void EnableUI();

protected:
    void OnStart() override;

private:
    // Starts the run (unless the tutorial is still to be shown: its panel starts it) and plays.
    void Play();
    void Shop();
    void Setting();
};

}  // namespace game
