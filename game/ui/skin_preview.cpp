#include "game/ui/skin_preview.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/scene/object.h"

namespace game {

void SkinPreview::SetSkin(int skinIndex) {
    for (const engine::ObjectRef& model : skinObj) {
        if (engine::Object* shown = model.get()) shown->SetActive(false);
    }
    activeSkinIndex = skinIndex;
    engine::Object* model = skinIndex >= 0 && skinIndex < static_cast<int>(skinObj.size())
                                ? skinObj[skinIndex].get()
                                : nullptr;
    if (!model) {
        engine::LogWarning("no preview model for skin " + std::to_string(skinIndex));
        return;
    }
    model->SetActive(true);
}

void SkinPreview::Show(bool shown) {
    engine::Object* shownObject = stage ? stage.get() : &object();
    shownObject->SetActive(shown);
}

void SkinPreview::OnUpdate() {
    const float degrees = ROTATION_SPEED * engine().clock().deltaTime();
    engine::Transform& placement = transform();
    // In its own space: about its own up axis, however the stage is tilted.
    // Normalised so that a long stay in the shop does not let the rotation drift off unit length.
    placement.SetLocalRotation(glm::normalize(
        placement.localRotation() * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0))));
}

}  // namespace game
