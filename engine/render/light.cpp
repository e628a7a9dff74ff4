// Light: checked settings and registration with the engine's renderer while it is live.
#include "engine/render/light.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/internal/guard.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine_services.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

std::optional<LightType> LightTypeFromName(std::string_view name) {
    if (name == "Directional") return LightType::Directional;
    return std::nullopt;
}

glm::vec3 Light::DefaultDirection() {
    // Down and away from a camera that looks along +z, a little from the left: shadows fall
    // ahead of the ball and slightly aside, where the camera sees them.
    return glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
}

Light::~Light() {
    if (renderer_) renderer_->RemoveLight(*this);
}

void Light::OnEnable() {
    if (!scene().hasEngine()) return;
    renderer_ = &Renderer::Of(engine());
    renderer_->AddLight(*this);
}

void Light::OnDisable() {
    if (renderer_) renderer_->RemoveLight(*this);
    renderer_ = nullptr;
}

void Light::SetType(LightType type) {
    if (!render::detail::Accept(type == LightType::Directional, "Light.type",
                                "only directional lights are drawn")) {
        return;
    }
    type_ = type;
}

void Light::SetColor(const glm::vec3& color) {
    if (!render::detail::Accept(render::detail::IsUnitColour(color), "Light.color",
                                "channels must be in 0..1")) {
        return;
    }
    color_ = color;
}

void Light::SetIntensity(float intensity) {
    if (!render::detail::Accept(std::isfinite(intensity) && intensity >= 0.0f, "Light.intensity",
                                "must be a number >= 0")) {
        return;
    }
    intensity_ = intensity;
}

void Light::SetShadowStrength(float strength) {
    if (!render::detail::Accept(std::isfinite(strength) && strength >= 0.0f && strength <= 1.0f,
                                "Light.shadowStrength", "must be in 0..1")) {
        return;
    }
    shadowStrength_ = strength;
}

glm::vec3 Light::direction() const {
    const glm::vec3 forward = transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float length = glm::length(forward);
    return length > 1e-6f ? forward / length : DefaultDirection();
}

}  // namespace engine
