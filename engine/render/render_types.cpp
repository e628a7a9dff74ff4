// Data-file fields of the renderer's components; see render_types.h.
#include "engine/render/render_types.h"

#include <cctype>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/internal/guard.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_text.h"
#include "engine/resources/component_registry.h"

namespace engine {
namespace {

using nlohmann::json;
using render::detail::Accept;

// "#rrggbb" to a colour in 0..1.
bool ParseHexColour(const std::string& text, glm::vec3* out) {
    // Exactly seven characters are needed, so the short form "#fff" is refused.
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i) {
        // The cast matters because isxdigit is undefined for negative char values. Checking all
        // six digits first also means that stoi below cannot throw.
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    // The digits of channel c start at 1 + 2c, that is at 1, 3 and 5. "#ff8000" gives 255, 128 and
    // 0, which become 1.0, about 0.502 and 0.0.
    for (int c = 0; c < 3; ++c)
        (*out)[c] = static_cast<float>(std::stoi(text.substr(1 + 2 * c, 2), nullptr, 16)) / 255.0f;
    return true;
}

// [r, g, b] with channels in 0..1, or "#rrggbb"; false (with *why) for anything else.
bool ReadColour(const json& value, glm::vec3* out, std::string* why) {
    if (value.is_string()) {
        if (ParseHexColour(value.get<std::string>(), out)) return true;
        // The comma expression sets the message and then yields false; the other readers here
        // report failure in the same way.
        return *why = "expected \"#rrggbb\", got " + value.dump(), false;
    }
    if (!value.is_array() || value.size() != 3) return *why = "expected [r, g, b]", false;
    // Channels are gathered in a local, so *out keeps its old value when a later channel turns out
    // to be bad.
    glm::vec3 colour;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return *why = "expected [r, g, b]", false;
        colour[i] = value[i].get<float>();
    }
    // Only the array form needs this test, since two hex digits divided by 255 always land in
    // 0..1.
    if (!render::detail::IsUnitColour(colour)) return *why = "channels must be in 0..1", false;
    *out = colour;
    return true;
}

// [r, g, b], [r, g, b, a] with channels in 0..1, or "#rrggbb"; alpha 1 unless given.
bool ReadColourWithAlpha(const json& value, glm::vec4* out, std::string* why) {
    // Only arrays of four are handled here. Everything else goes to ReadColour, so an array of
    // five is answered with "expected [r, g, b]".
    if (value.is_array() && value.size() == 4) {
        glm::vec4 colour;
        for (int i = 0; i < 4; ++i) {
            if (!value[i].is_number()) return *why = "expected [r, g, b, a]", false;
            colour[i] = value[i].get<float>();
        }
        // The alpha tests are negated comparisons so that NaN, which fails every comparison, is
        // refused as well.
        if (!render::detail::IsUnitColour(glm::vec3(colour)) || !(colour.a >= 0.0f) ||
            !(colour.a <= 1.0f)) {
            return *why = "channels must be in 0..1", false;
        }
        *out = colour;
        return true;
    }
    glm::vec3 colour;
    if (!ReadColour(value, &colour, why)) return false;
    *out = {colour, 1.0f};
    return true;
}

// Both bounds are inclusive. A number outside them is refused, not clamped, and *out is written
// only on success.
bool ReadNumber(const json& value, float low, float high, float* out, std::string* why) {
    if (!value.is_number()) return *why = "expected a number", false;
    const float number = value.get<float>();
    if (!(number >= low && number <= high)) {
        // Passing the bounds through json prints them briefly, as in "must be in 0.0..1.0".
        return *why = "must be in " + json(low).dump() + ".." + json(high).dump(), false;
    }
    *out = number;
    return true;
}

bool ReadFlag(const json& value, bool* out, std::string* why) {
    if (!value.is_boolean()) return *why = "expected true or false", false;
    *out = value.get<bool>();
    return true;
}

// Reads an enum by its name through the given lookup. E is deduced from both the lookup and the
// output, so pairing a lookup with a field of another enum does not compile.
template <class E>
bool ReadName(const json& value, std::optional<E> (*lookup)(std::string_view), E* out,
              std::string* why) {
    if (!value.is_string()) return *why = "expected a name", false;
    const std::optional<E> found = lookup(value.get<std::string>());
    if (!found) return *why = "unknown name " + value.dump(), false;
    *out = *found;
    return true;
}

// These upper limits hold only for materials read from data files; MaterialProblem sets none, so
// code may go higher through SetMaterial.
constexpr float kMaxPatternScale = 1000.0f;
constexpr float kMaxEmissionStrength = 100.0f;

// One key of a "material" object into m; false (with *why) when its value is bad.
bool ReadMaterialKey(const std::string& key, const json& value, Material* m, std::string* why) {
    if (key == "color") return ReadColour(value, &m->color, why);
    if (key == "secondColor") return ReadColour(value, &m->secondColor, why);
    if (key == "emission") return ReadColour(value, &m->emission, why);
    if (key == "pattern") return ReadName(value, &PatternFromName, &m->pattern, why);
    if (key == "shading") return ReadName(value, &ShadingFromName, &m->shading, why);
    if (key == "patternScale") {
        // ReadNumber accepts 0 and stores it before the next line refuses it, so m can be altered
        // even when the result is false. The caller must then throw m away, as ReadMaterial does
        // with its copy.
        if (!ReadNumber(value, 0.0f, kMaxPatternScale, &m->patternScale, why)) return false;
        return m->patternScale > 0.0f || (*why = "must be above 0", false);
    }
    if (key == "gloss") return ReadNumber(value, 0.0f, 1.0f, &m->gloss, why);
    if (key == "metallic") return ReadNumber(value, 0.0f, 1.0f, &m->metallic, why);
    if (key == "emissionStrength")
        return ReadNumber(value, 0.0f, kMaxEmissionStrength, &m->emissionStrength, why);
    if (key == "castShadows") return ReadFlag(value, &m->castShadows, why);
    if (key == "receiveShadows") return ReadFlag(value, &m->receiveShadows, why);
    // A misspelt key ends up here and gets a warning instead of being silently ignored.
    return *why = "unknown material field", false;
}

// "material": every good key is taken; each bad one is refused with its own warning.
bool ReadMaterial(MeshRenderer& renderer, const json& value, const FieldContext&, std::string*) {
    // Returns true even for a refused value, because the warning has already been given; the error
    // string is left untouched.
    if (!Accept(value.is_object(), "MeshRenderer.material", "expected an object")) return true;
    // Starting from the current material means that keys absent from the object keep their values.
    Material material = renderer.material();
    for (const auto& [key, item] : value.items()) {
        // Each key is tried on a fresh copy, so a bad one leaves no trace. With gloss 0.5 and
        // patternScale 0, the gloss is kept, the old pattern scale stays and one warning names
        // patternScale.
        Material changed = material;
        std::string why;
        // The key's full name is put together only for a warning: every copy of a template
        // reads its materials afresh.
        if (ReadMaterialKey(key, item, &changed, &why)) {
            material = changed;
        } else {
            Accept(false, "MeshRenderer.material." + key, why);
        }
    }
    // Set once after the loop, so the renderer hears of one change however many keys were read.
    renderer.SetMaterial(material);
    return true;
}

bool ReadMesh(MeshRenderer& renderer, const json& value, const FieldContext&, std::string*) {
    if (!Accept(value.is_string(), "MeshRenderer.mesh", "expected a shape name or mesh path"))
        return true;
    // The result can be dropped because SetMeshByName gives its own warning when it fails.
    renderer.SetMeshByName(value.get<std::string>());
    return true;
}

// A field of a component read with `read` and handed to its setter when good; a bad value is
// refused with a warning naming `what`, and the component keeps what it had.
template <class V, class Owner, class R, class Arg>
auto CheckedField(const char* what, bool (*read)(const json&, V*, std::string*),
                  R (Owner::*set)(Arg)) {
    // The closure keeps only the pointer `what`, so the text must outlive the registered field;
    // the callers here pass string literals. Arg is deduced apart from V, so a setter may take its
    // value by copy or by const reference, and whatever it returns is ignored.
    return
        [what, read, set](Owner& component, const json& value, const FieldContext&, std::string*) {
            V parsed{};
            std::string why;
            const bool good = read(value, &parsed, &why);
            // When reading fails, the setter is not called, so the default value in parsed never
            // reaches the component.
            if (Accept(good, what, why)) (component.*set)(parsed);
            return true;
        };
}

// Fixes the lookup, which leaves the three-parameter signature that CheckedField expects;
// ReadFacing does the same for text.
bool ReadLightType(const json& value, LightType* out, std::string* why) {
    return ReadName(value, &LightTypeFromName, out, why);
}

// An empty string is accepted here and handed on to the setter.
bool ReadText(const json& value, std::string* out, std::string* why) {
    if (!value.is_string()) return *why = "expected a string", false;
    *out = value.get<std::string>();
    return true;
}

// Unlike ReadNumber this applies no range, so a negative number also reaches the setter.
bool ReadAnyNumber(const json& value, float* out, std::string* why) {
    if (!value.is_number()) return *why = "expected a number", false;
    *out = value.get<float>();
    return true;
}

bool ReadFacing(const json& value, TextFacing* out, std::string* why) {
    return ReadName(value, &TextFacingFromName, out, why);
}

// Most fields pair a reader with a one-argument setter through CheckedField; the fade is the
// exception and has its own function.
void RegisterWorldText(ComponentRegistry& registry) {
    // Range checks are the setters' own, so code and data files are refused alike.
    registry.Register<WorldText>("WorldText")
        .Custom("text", CheckedField("WorldText.text", &ReadText, &WorldText::SetText))
        .Custom("size", CheckedField("WorldText.size", &ReadAnyNumber, &WorldText::SetSize))
        .Custom("color",
                CheckedField("WorldText.color", &ReadColourWithAlpha, &WorldText::SetColor))
        .Custom("outlineColor", CheckedField("WorldText.outlineColor", &ReadColourWithAlpha,
                                             &WorldText::SetOutlineColor))
        .Custom("outlineWidth",
                CheckedField("WorldText.outlineWidth", &ReadAnyNumber, &WorldText::SetOutlineWidth))
        .Custom("bold", CheckedField("WorldText.bold", &ReadFlag, &WorldText::SetBold))
        .Custom("facing", CheckedField("WorldText.facing", &ReadFacing, &WorldText::SetFacing))
        .Custom("fade",
                [](WorldText& text, const json& value, const FieldContext&, std::string*) {
                    // SetFade takes both distances at once, which CheckedField cannot express. The
                    // order of the tests matters: the elements may be looked at only once the
                    // value is known to be an array of two.
                    const bool pair = value.is_array() && value.size() == 2 &&
                                      value[0].is_number() && value[1].is_number();
                    if (Accept(pair, "WorldText.fade", "expected [start, end]"))
                        text.SetFade(value[0].get<float>(), value[1].get<float>());
                    return true;
                })
        .Custom("font", CheckedField("WorldText.font", &ReadText, &WorldText::SetFontByPath));
}

}  // namespace

// Ties the keys of data files to the readers above. A mesh renderer's two fields have readers of
// their own, since SetMeshByName does its own reporting and a material is judged key by key. The
// light's fields each go through CheckedField, so one bad value does not stop the others from
// being set.
void RegisterRenderTypes(ComponentRegistry& registry) {
    registry.Register<MeshRenderer>("MeshRenderer")
        .Custom("mesh", ReadMesh)
        .Custom("material", ReadMaterial);
    registry.Register<Light>("Light")
        .Custom("type", CheckedField("Light.type", &ReadLightType, &Light::SetType))
        .Custom("color", CheckedField("Light.color", &ReadColour, &Light::SetColor))
        .Custom("intensity", CheckedField("Light.intensity", &ReadAnyNumber, &Light::SetIntensity))
        .Custom("shadowStrength",
                CheckedField("Light.shadowStrength", &ReadAnyNumber, &Light::SetShadowStrength))
        .Custom("shadows", CheckedField("Light.shadows", &ReadFlag, &Light::SetShadows));
    RegisterWorldText(registry);
}

}  // namespace engine
