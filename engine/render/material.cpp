// Material names and checks; see material.h.
#include "engine/render/material.h"

#include <cmath>
#include <utility>

#include "engine/render/internal/guard.h"

namespace engine {
namespace {

// Turns patterns and shadings into the names data files use and back, and checks that a material's
// values can be drawn. The lookups from a name compare the whole text exactly, so case matters and
// "stripes" finds nothing. MaterialProblem tests the fields in a fixed order and stops at the
// first bad one, so a caller hears of one problem at a time.
constexpr std::pair<Pattern, std::string_view> kPatterns[] = {
    {Pattern::None, "None"},     {Pattern::Stripes, "Stripes"}, {Pattern::Dots, "Dots"},
    {Pattern::Checks, "Checks"}, {Pattern::TwoTone, "TwoTone"},
};
constexpr std::pair<Shading, std::string_view> kShadings[] = {
    {Shading::Smooth, "Smooth"},
    {Shading::Flat, "Flat"},
};

// Both ends are allowed, so 0 and 1 pass and 1.01 does not; NaN and the infinities are refused.
bool InUnitRange(float value) {
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

}  // namespace

std::optional<Pattern> PatternFromName(std::string_view name) {
    for (const auto& [pattern, text] : kPatterns) {
        if (text == name) return pattern;
    }
    return std::nullopt;
}

std::optional<Shading> ShadingFromName(std::string_view name) {
    for (const auto& [shading, text] : kShadings) {
        if (text == name) return shading;
    }
    return std::nullopt;
}

std::string_view PatternName(Pattern pattern) {
    for (const auto& [known, text] : kPatterns) {
        if (known == pattern) return text;
    }
    // Reached only for a value outside the table, such as a stray number cast to Pattern.
    return "None";
}

std::string_view ShadingName(Shading shading) {
    return shading == Shading::Flat ? "Flat" : "Smooth";
}

std::string MaterialProblem(const Material& m) {
    using render::detail::IsUnitColour;
    if (!IsUnitColour(m.color)) return "color must have channels in 0..1";
    if (!IsUnitColour(m.secondColor)) return "secondColor must have channels in 0..1";
    if (!IsUnitColour(m.emission)) return "emission must have channels in 0..1";
    // Relies on TwoTone being the last enumerator: the patterns are numbered 0 to 4, so 5 is
    // refused. A pattern added after TwoTone is refused until this bound moves.
    if (uint8_t(m.pattern) > uint8_t(Pattern::TwoTone)) return "pattern is not a pattern";
    if (uint8_t(m.shading) > uint8_t(Shading::Flat)) return "shading is not a shading";
    // The isfinite test is what catches NaN, since NaN <= 0 is false.
    if (!std::isfinite(m.patternScale) || m.patternScale <= 0.0f)
        return "patternScale must be a number above 0";
    if (!InUnitRange(m.gloss)) return "gloss must be in 0..1";
    if (!InUnitRange(m.metallic)) return "metallic must be in 0..1";
    if (!std::isfinite(m.emissionStrength) || m.emissionStrength < 0.0f)
        return "emissionStrength must be a number >= 0";
    return {};
}

}  // namespace engine
