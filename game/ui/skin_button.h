// One cell of the skin shop: the skin it stands for, its toggle (on: the ball wears that skin)
// and the lock drawn over it while the skin is not unlocked.
#pragma once

#include "engine/scene/refs.h"
#include "engine/ui/toggle.h"

namespace game {

class SkinButton : public engine::Component {
public:
    ENGINE_COMPONENT(SkinButton, engine::Component)
    static constexpr const char* kTypeName = "SkinButton";

    int skinID = 0;  // set by the shop's set-up
    engine::Ref<engine::Toggle> selectedSkinToggle;
    engine::ObjectRef locked;  // the lock overlay

    // Marks the cell's skin as owned and saves the six ownership flags. The cell's look and the
    // count of unlocked skins stay as they are.
    void UnlockSkin();
};

}  // namespace game
