// Lighting uniforms; see lighting_uniforms.h.
#include "engine/backends/gl/internal/lighting_uniforms.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::render::gl {
namespace {

// Colours are given in sRGB; the shaders light in linear space.
glm::vec3 Linear(const glm::vec3& c) {
    // Negative channels are raised to 0 first, because pow of a negative base with a fractional
    // exponent is undefined. 0.5 comes out as about 0.218; 0 and 1 stay as they are.
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

}  // namespace

LightingUniforms LightingUniforms::Locate(GLuint program) {
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    LightingUniforms u;
    u.toLight = at("uToLight");
    u.lightColor = at("uLightColor");
    u.skyTop = at("uSkyTop");
    u.skyHorizon = at("uSkyHorizon");
    u.skyGround = at("uSkyGround");
    u.ambient = at("uAmbient");
    u.fog = at("uFog");
    return u;
}

void LightingUniforms::Set(const RenderFrame& frame) const {
    // The frame holds the way the light travels; the shaders take the dot product of normals with
    // the way back to it. Nothing normalises it here, so its length scales that product.
    const glm::vec3 toward = -frame.light.direction;
    glUniform3fv(toLight, 1, glm::value_ptr(toward));
    // Goes in as it is, unlike the sky colours below.
    glUniform3fv(lightColor, 1, glm::value_ptr(frame.light.color));
    const glm::vec3 top = Linear(frame.sky.top), horizon = Linear(frame.sky.horizon),
                    ground = Linear(frame.sky.ground);
    glUniform3fv(skyTop, 1, glm::value_ptr(top));
    glUniform3fv(skyHorizon, 1, glm::value_ptr(horizon));
    glUniform3fv(skyGround, 1, glm::value_ptr(ground));
    glUniform1f(ambient, frame.ambientStrength);
    // The shaders fog only when end > start, so 0, 0 turns fog off.
    if (frame.fog.enabled)
        glUniform2f(fog, frame.fog.start, frame.fog.end);
    else
        glUniform2f(fog, 0.0f, 0.0f);
}

}  // namespace engine::render::gl
