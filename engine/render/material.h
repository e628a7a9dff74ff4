// The look of one drawn object, kept inline on its MeshRenderer: a base colour, an optional
// pattern in a second colour (ball skins), how glossy or metallic it looks, a glow, flat or smooth
// shading, and whether it casts and receives shadows. Colours are display colours in 0..1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

// Patterns follow the mesh, so a rolling ball visibly turns. They are laid out in the mesh's own
// unit space and repeat patternScale times across it.
enum class Pattern : uint8_t {
    None,     // the base colour only
    Stripes,  // horizontal bands of both colours
    Dots,     // second-colour dots on the base colour
    Checks,   // a three-dimensional chequer of both colours
    TwoTone,  // one half each side of the mesh's x = 0 plane
};

enum class Shading : uint8_t {
    Smooth,  // normals blended across faces
    Flat,    // one normal per face: the faceted low-poly look
};

struct Material {
    glm::vec3 color{0.9f, 0.9f, 0.9f};
    glm::vec3 secondColor{0.15f, 0.15f, 0.15f};
    Pattern pattern = Pattern::None;
    float patternScale = 4.0f;
    float gloss = 0.25f;    // 0 matte, 1 a small sharp highlight
    float metallic = 0.0f;  // 0 paint, 1 metal: reflects the sky, tinted by the base colour
    glm::vec3 emission{0.0f, 0.0f, 0.0f};
    float emissionStrength = 1.0f;
    Shading shading = Shading::Smooth;
    bool castShadows = true;
    bool receiveShadows = true;

    friend bool operator==(const Material&, const Material&) = default;
};

// Names as data files write them ("Stripes", "Flat"); none for a name that is not known.
std::optional<Pattern> PatternFromName(std::string_view name);
std::optional<Shading> ShadingFromName(std::string_view name);
std::string_view PatternName(Pattern pattern);
std::string_view ShadingName(Shading shading);

// What makes the material unusable ("gloss must be in 0..1"), or empty when it is fine.
std::string MaterialProblem(const Material& material);

}  // namespace engine
