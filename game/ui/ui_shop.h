// The skin shop (screen "Shop", state SHOP). PLACEHOLDER: the skin cells, the preview and the
// treasure unlock are still to be built; here are the set-up the start-up runs, the refresh on
// every SHOP and the way home.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"

namespace game {

class UIShop : public engine::Component {
public:
    static constexpr const char* kTypeName = "UIShop";
    static constexpr float kHomeSeconds = 0.35f;

    engine::Ref<engine::Button> backHome;
    engine::Ref<engine::Label> money;

    // The shop's set-up, run once by the start-up to its end.
    engine::Routine Init();
    // Refreshes the coins; called on every SHOP.
    void EnableUI();

private:
    void Home();
};

}  // namespace game
