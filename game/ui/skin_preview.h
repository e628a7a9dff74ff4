// The ball skin on show in the shop: one model per skin (only the selected one shown) turning
// about its own up axis at ROTATION_SPEED degrees per second of game time. It stands on a stage
// object under the camera (the preview and the backdrop behind it), which the shop shows while
// it is open.
#pragma once

#include <vector>

#include "engine/scene/refs.h"

namespace game {

class SkinPreview : public engine::Component {
public:
    ENGINE_COMPONENT(SkinPreview, engine::Component)
    static constexpr const char* kTypeName = "SkinPreview";
    static constexpr float ROTATION_SPEED = 50.0f;

    std::vector<engine::ObjectRef> skinObj;  // by skin number
    int activeSkinIndex = 0;
    engine::ObjectRef stage;  // what the shop shows and hides; the preview itself when not set

    // Shows the model of one skin only (an index without a model hides them all, with a warning).
    void SetSkin(int skinIndex);
    // Shows or hides the stage.
    void Show(bool shown);

protected:
    void OnUpdate() override;
};

}  // namespace game
