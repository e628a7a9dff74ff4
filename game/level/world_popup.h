// A word that pops up in the world where something was gained (a wall's new multiplier, a
// prop's coins): a camera-facing text that grows in (with an overshoot, for the big ones), rises
// and fades, then removes its object. It may ride along with another object (the ball), taking
// that object's movement on the chosen axes, so it stays beside what earned it. It runs on game
// time: paused, it holds; under the level root it goes with the level.
#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/refs.h"

namespace game {

class WorldPopup : public engine::Component {
public:
    ENGINE_COMPONENT(WorldPopup, engine::Component)
    struct Look {
        float size = 1.0f;       // world units per em
        float seconds = 0.8f;    // from its start to its removal
        float rise = 1.2f;       // world units it rises over its life
        float grow = 0.2f;       // share of its life spent growing in
        float overshoot = 1.3f;  // the scale it swings out to while growing (1: none)
        float fadeFrom = 0.55f;  // share of its life after which it fades out
        glm::vec4 color{1.0f};
        glm::vec4 outlineColor{0.1f, 0.1f, 0.15f, 1.0f};
        glm::vec3 followAxes{0.0f};  // the axes of the ridden object's movement it takes
    };

    // Places a pop-up of `text` at world position `at` under `parent` (none: the scene root),
    // riding along with `follow` (if any) on look.followAxes.
    static WorldPopup& Spawn(engine::Scene& scene, engine::Object* parent, const std::string& text,
                             const glm::vec3& at, const Look& look,
                             engine::Object* follow = nullptr);

    const std::string& text() const { return text_; }
    float elapsed() const { return elapsed_; }
    const Look& look() const { return look_; }

    // Its size, height above the start and opacity `elapsed` seconds in (all 0 once over).
    static float ScaleAt(const Look& look, float elapsed);
    static float RiseAt(const Look& look, float elapsed);
    static float AlphaAt(const Look& look, float elapsed);

protected:
    void OnUpdate() override;

private:
    void Show();

    std::string text_;
    Look look_;
    glm::vec3 start_{0.0f};
    engine::ObjectRef follow_;
    glm::vec3 followStart_{0.0f};
    float elapsed_ = 0.0f;
};

}  // namespace game
