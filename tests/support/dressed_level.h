// Gives a built level something to look at, the way its finished content will: the track with
// its side bands, props in a few shapes and colours, bricks in a cool-to-hot gradient along the
// walls, a checked finish strip, a striped ball and a kicker of eleven parts. Every look is a
// child object with a MeshRenderer, sized from the collider it dresses, so physics is untouched.
#pragma once

#include <string>
#include <vector>

#include <glm/common.hpp>

#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"

namespace test_support {

inline engine::MeshRenderer& AddLook(engine::Object& owner, engine::MeshShape shape,
                                     const glm::vec3& position, const glm::vec3& size,
                                     const engine::Material& material) {
    engine::Object& look = owner.scene().CreateObject("Look", &owner);
    look.transform().localPosition = position;
    look.transform().localScale = size;
    engine::MeshRenderer& renderer = look.AddComponent<engine::MeshRenderer>();
    renderer.SetShape(shape);
    renderer.SetMaterial(material);
    return renderer;
}

inline engine::Material Paint(const glm::vec3& color, float gloss = 0.3f) {
    engine::Material material;
    material.color = color;
    material.gloss = gloss;
    return material;
}

// Eleven parts: body, head, two eyes, two arms, two legs, two shoes and a cap.
inline void DressKicker(engine::Object& kicker) {
    using engine::MeshShape;
    const engine::Material outfit = Paint({0.2f, 0.55f, 1.0f});
    const engine::Material skin = Paint({1.0f, 0.8f, 0.65f});
    const engine::Material dark = Paint({0.15f, 0.15f, 0.2f}, 0.6f);
    AddLook(kicker, MeshShape::Capsule, {0, 0.85f, 0}, {0.5f, 0.3f, 0.4f}, outfit);
    AddLook(kicker, MeshShape::Sphere, {0, 1.45f, 0}, glm::vec3(0.62f), skin);
    for (float side : {-1.0f, 1.0f}) {
        AddLook(kicker, MeshShape::Sphere, {0.12f * side, 1.5f, 0.27f}, glm::vec3(0.09f), dark);
        AddLook(kicker, MeshShape::Capsule, {0.33f * side, 0.9f, 0}, {0.14f, 0.2f, 0.14f}, skin);
        AddLook(kicker, MeshShape::Capsule, {0.13f * side, 0.35f, 0}, {0.17f, 0.2f, 0.17f}, outfit);
        AddLook(kicker, MeshShape::RoundedBox, {0.13f * side, 0.06f, 0.05f}, {0.2f, 0.12f, 0.3f},
                dark);
    }
    AddLook(kicker, MeshShape::Cylinder, {0, 1.72f, 0}, {0.5f, 0.12f, 0.5f},
            Paint({1.0f, 0.3f, 0.3f}));
}

inline void DressBall(engine::Object& ball) {
    engine::Material skin = Paint({1.0f, 0.3f, 0.35f}, 0.7f);
    skin.secondColor = {1.0f, 1.0f, 1.0f};
    skin.pattern = engine::Pattern::Stripes;
    AddLook(ball, engine::MeshShape::Sphere, glm::vec3(0), glm::vec3(1), skin);
}

// Dresses everything with a collider under the stage, then the player's ball and kicker.
inline void DressLevel(engine::Object& stage, engine::Object* ball, engine::Object* kicker) {
    using engine::MeshShape;
    const glm::vec3 propColours[] = {
        {1.0f, 0.78f, 0.2f}, {0.35f, 0.85f, 0.5f}, {0.7f, 0.45f, 1.0f}};
    const MeshShape propShapes[] = {MeshShape::Sphere, MeshShape::RoundedBox, MeshShape::Cylinder,
                                    MeshShape::Capsule};
    std::vector<engine::Object*> objects;
    std::vector<engine::Object*> pending{&stage};
    while (!pending.empty()) {
        engine::Object* at = pending.back();
        pending.pop_back();
        objects.push_back(at);
        for (engine::Object* child : at->children())
            pending.push_back(child);
    }
    int props = 0;
    for (engine::Object* object : objects) {
        if (object->CompareTag("Props")) {
            const int i = props++;
            AddLook(*object, propShapes[i % 4], glm::vec3(0), glm::vec3(i % 4 == 3 ? 0.5f : 0.8f),
                    Paint(propColours[i % 3], 0.5f));
            continue;
        }
        auto* box = object->GetComponent<engine::BoxCollider>();
        if (object->CompareTag("Finish") && box) {
            engine::Material strip = Paint({1, 1, 1});
            strip.secondColor = {0.15f, 0.15f, 0.2f};
            strip.pattern = engine::Pattern::Checks;
            strip.patternScale = 8.0f;
            const glm::vec3 size = box->size();
            AddLook(*object, MeshShape::Box, {0, -0.49f, 0}, {size.x, 0.02f, 1.0f}, strip);
            continue;
        }
        if (!box || box->isTrigger()) continue;
        const glm::vec3 size = box->size();
        const bool floor = object->name() == "Track" ||
                           (object->parent() && object->parent()->name() == "Track");
        if (floor) {
            AddLook(*object, MeshShape::Box, box->center(), size,
                    Paint({0.96f, 0.93f, 0.9f}, 0.1f));
            for (float side : {-0.5f, 0.5f}) {
                AddLook(*object, MeshShape::Box, {side, 0.02f, 0}, {0.03f, 1.04f, 1.0f},
                        Paint({0.55f, 0.6f, 0.9f}));
            }
            continue;
        }
        // A brick: its wall's place along the run ("Wall1" to "Wall9") picks its colour.
        const std::string wall = object->parent() ? object->parent()->name() : "";
        const bool numbered = wall.size() > 4 && wall.rfind("Wall", 0) == 0 &&
                              wall.find_first_not_of("0123456789", 4) == std::string::npos;
        const float t =
            numbered ? glm::clamp((std::stoi(wall.substr(4)) - 1) / 8.0f, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 colour =
            glm::mix(glm::vec3(0.3f, 0.7f, 1.0f), glm::vec3(1.0f, 0.3f, 0.3f), t);
        AddLook(*object, MeshShape::RoundedBox, box->center(), size, Paint(colour, 0.4f));
    }
    if (ball) DressBall(*ball);
    if (kicker) DressKicker(*kicker);
}

}  // namespace test_support
