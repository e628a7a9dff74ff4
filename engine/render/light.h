// Light component: the scene's sun. A directional light shining along its object's forward axis
// (+z), warm white by default; the first live Light lights the scene and casts its shadows. The
// sky adds ambient light from all sides (RenderSettings::ambientStrength). Without any Light the
// renderer uses a default sun from above and behind a camera looking down +z.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace engine {

class Renderer;

enum class LightType : uint8_t { Directional };

std::optional<LightType> LightTypeFromName(std::string_view name);

class Light : public Component {
public:
    ENGINE_COMPONENT(Light, Component)
    Light() = default;
    // The scene frees components without a disable call when it closes.
    ~Light() override;

    // The default sun's travel direction and look, used when the scene has no Light.
    static glm::vec3 DefaultDirection();
    static constexpr glm::vec3 kDefaultColor{1.0f, 0.94f, 0.84f};
    static constexpr float kDefaultIntensity = 1.15f;
    static constexpr float kDefaultShadowStrength = 0.7f;

    LightType type() const { return type_; }
    void SetType(LightType type);
    // Display colour, channels in 0..1.
    glm::vec3 color() const { return color_; }
    void SetColor(const glm::vec3& color);
    // >= 0; 1 is full daylight.
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity);
    bool shadows() const { return shadows_; }
    void SetShadows(bool shadows) { shadows_ = shadows; }
    // How dark shadows are, 0..1 (1: only the sky's light reaches into them).
    float shadowStrength() const { return shadowStrength_; }
    void SetShadowStrength(float strength);

    // The way the light travels, in world space (unit length).
    glm::vec3 direction() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    Renderer* renderer_ = nullptr;
    LightType type_ = LightType::Directional;
    glm::vec3 color_ = kDefaultColor;
    float intensity_ = kDefaultIntensity;
    bool shadows_ = true;
    float shadowStrength_ = kDefaultShadowStrength;
};

}  // namespace engine
