// Data-file fields of the effects components; see effects_types.h.
#include "engine/effects/effects_types.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/effects/internal/guard.h"
#include "engine/effects/particle_system.h"
#include "engine/resources/component_registry.h"
#include "engine/scene/object.h"

namespace engine {

namespace {

using nlohmann::json;

// Lets a reader refuse a value in one return statement. The message is taken by value, so it can
// be built from the text already in *error, as the list reader does.
bool Fail(std::string* error, std::string message) {
    *error = std::move(message);
    return false;
}

// --- JSON values to setting types; false (with *error) for a value of the wrong shape ---

bool ReadJson(const json& value, float* out, std::string* error) {
    if (!value.is_number()) return Fail(error, "expected a number");
    *out = value.get<float>();
    return true;
}

bool ReadJson(const json& value, bool* out, std::string* error) {
    if (!value.is_boolean()) return Fail(error, "expected true or false");
    *out = value.get<bool>();
    return true;
}

bool ReadJson(const json& value, int* out, std::string* error) {
    // The JSON library stores integers as signed or unsigned, and each kind is compared in its own
    // type so that no large value wraps before the test. 3000000000 is parsed as unsigned and
    // fails against 2147483647, -5 passes on the signed side, and 2.0 is a floating-point number
    // and is refused.
    const bool fits = value.is_number_integer() &&
                      (value.is_number_unsigned()
                           ? value.get<uint64_t>() <= uint64_t(std::numeric_limits<int>::max())
                           : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                 value.get<int64_t>() <= std::numeric_limits<int>::max());
    if (!fits) return Fail(error, "expected an integer");
    *out = static_cast<int>(value.get<int64_t>());
    return true;
}

bool ReadJson(const json& value, uint32_t* out, std::string* error) {
    // The parser stores integers without a minus sign as unsigned, so the kind test alone turns
    // away both -1 and 1.5, leaving only the upper bound to compare.
    if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX) {
        return Fail(error, "expected an integer from 0 to 4294967295");
    }
    *out = static_cast<uint32_t>(value.get<uint64_t>());
    return true;
}

// A number (a constant) or [min, max].
bool ReadJson(const json& value, FloatRange* out, std::string* error) {
    // A plain 0.5 sets both ends to 0.5. The order of a pair is not looked at here: [3, 1] is
    // passed on as min 3 and max 1.
    if (value.is_number()) {
        out->min = out->max = value.get<float>();
        return true;
    }
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return Fail(error, "expected a number or [min, max]");
    }
    *out = {value[0].get<float>(), value[1].get<float>()};
    return true;
}

bool ReadJson(const json& value, glm::vec3* out, std::string* error) {
    if (!value.is_array() || value.size() != 3 || !value[0].is_number() || !value[1].is_number() ||
        !value[2].is_number()) {
        return Fail(error, "expected [x, y, z]");
    }
    *out = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
    return true;
}

// [r, g, b] (opaque) or [r, g, b, a].
bool ReadJson(const json& value, glm::vec4* out, std::string* error) {
    const bool sized = value.is_array() && (value.size() == 3 || value.size() == 4);
    if (!sized) return Fail(error, "expected a colour [r, g, b] or [r, g, b, a]");
    // Starting from all ones makes alpha 1 when only three numbers are given: [1, 0, 0] becomes
    // (1, 0, 0, 1).
    glm::vec4 colour{1.0f};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
            return Fail(error, "expected a colour [r, g, b] or [r, g, b, a]");
        colour[static_cast<int>(i)] = value[i].get<float>();
    }
    *out = colour;
    return true;
}

// An object with exactly these keys, each read into its place.
template <class... Slots>
bool ReadRecord(const json& value, std::string* error, std::initializer_list<const char*> keys,
                Slots... slots) {
    // Spells out the expected shape for the error text; the keys time and count give: expected
    // {"time": ..., "count": ...}.
    std::string expected = "expected {";
    for (const char* key : keys)
        expected += std::string(expected.back() == '{' ? "\"" : ", \"") + key + "\": ...";
    expected += "}";
    // With the sizes equal and every listed key found below, there is no room for an unknown key,
    // so a misspelt one is refused instead of ignored.
    if (!value.is_object() || value.size() != keys.size()) return Fail(error, expected);
    for (const char* key : keys) {
        if (!value.contains(key)) return Fail(error, expected);
    }
    // Keys and slots are walked in step, so they must be equal in number and in the same order.
    // Once a read fails, `ok` stops the later reads and `key` no longer moves.
    auto key = keys.begin();
    bool ok = true;
    ((ok = ok && ReadJson(value[*key++], slots, error)), ...);
    // `key` stands one past the last key read, so key - 1 is the one that failed. If the first of
    // two keys is bad, `key` points at the second and the message names the first.
    if (!ok) *error = std::string("\"") + *(key - 1) + "\": " + *error;
    return ok;
}

bool ReadJson(const json& value, ParticleBurst* out, std::string* error) {
    return ReadRecord(value, error, {"time", "count"}, &out->time, &out->count);
}
bool ReadJson(const json& value, ColorKey* out, std::string* error) {
    return ReadRecord(value, error, {"time", "color"}, &out->time, &out->color);
}
bool ReadJson(const json& value, SizeKey* out, std::string* error) {
    return ReadRecord(value, error, {"time", "size"}, &out->time, &out->size);
}

template <class T>
bool ReadJson(const json& value, std::vector<T>* out, std::string* error) {
    if (!value.is_array()) return Fail(error, "expected an array");
    // Elements go into a new list that replaces *out only once all have been read, so a bad
    // element leaves *out as it was.
    std::vector<T> items(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (!ReadJson(value[i], &items[i], error)) {
            // Each level puts its own place in front of the inner message, so a bad size in the
            // third key reads as [2]: "size": and then the reason.
            return Fail(error, "[" + std::to_string(i) + "]: " + *error);
        }
    }
    *out = std::move(items);
    return true;
}

// --- Fields ---

using Reader = TypeBuilder<ParticleSystem>::CustomReader;

// The copy of a system's settings that a field is read into. One serves every field: copying
// into it reuses its lists' storage, so a system made from a data file (one copy per field)
// allocates nothing for it once the copy has grown.
ParticleSystemDef& EditCopy(const ParticleSystem& system) {
    // Every call on this thread returns the same object, so the reference is good only until the
    // next call. A reader must finish with it, through SetDef, before another field is read.
    thread_local ParticleSystemDef copy;
    // Assigning all the settings also clears away what a refused field left in the copy, such as
    // the colour mode that is set before its colours are read.
    copy = system.def();
    return copy;
}

// Reads the field into a copy of the settings and hands them over: the settings check refuses
// bad values (one warning) and the system keeps what it had.
template <class Edit>
Reader Setting(Edit edit) {
    return
        [edit](ParticleSystem& system, const json& value, const FieldContext&, std::string* error) {
            ParticleSystemDef& def = EditCopy(system);
            // Only the copy has been touched so far, so returning here leaves the system's
            // settings unchanged.
            if (!edit(value, def, error)) return false;
            // Hands over the full settings, not just this field, so each field is checked together
            // with the values the system already has.
            system.SetDef(def);
            return true;
        };
}

template <class T, class Owner>
Reader Member(T Owner::*member) {
    return Setting([member](const json& value, ParticleSystemDef& def, std::string* error) {
        // The class that owns the member decides at compile time whether the field sits in the
        // settings themselves or in the render hints nested in them. The member's type then picks
        // the ReadJson overload, so a new field needs no reader of its own unless its type is new.
        if constexpr (std::is_same_v<Owner, ParticleRenderHints>) {
            return ReadJson(value, &(def.render.*member), error);
        } else {
            return ReadJson(value, &(def.*member), error);
        }
    });
}

// Both colour fields fill the same startColors list and differ only in the mode. If an object
// gives both, the one applied last decides the list and the mode.
Reader Colors(StartColorMode mode) {
    return Setting([mode](const json& value, ParticleSystemDef& def, std::string* error) {
        def.startColorMode = mode;
        return ReadJson(value, &def.startColors, error);
    });
}

template <class E>
using NameTable = std::vector<std::pair<const char*, E>>;

// A setting given by name; an unknown name is refused through the guard.
template <class E, class Owner>
Reader Named(const char* field, E Owner::*member, NameTable<E> names) {
    // The list of names is put together once, at registration. The reader outlives this call, so
    // it captures the list and the table by copy; `field` is copied only as a pointer and must
    // point to lasting text such as a literal.
    std::string known;
    for (const auto& [name, value] : names)
        known += (known.empty() ? "" : ", ") + std::string(name);
    return [=](ParticleSystem& system, const json& value, const FieldContext&, std::string* error) {
        // A value that is not a string is a read error, unlike an unknown name, which is reported
        // below and still counts as read.
        if (!value.is_string()) return Fail(error, "expected one of " + known);
        const std::string& text = value.get_ref<const std::string&>();
        for (const auto& [name, choice] : names) {
            // Names must match exactly, including case.
            if (text != name) continue;
            // The copy is made only after a name has matched, so an unknown one costs no copy and
            // never reaches SetDef.
            ParticleSystemDef& def = EditCopy(system);
            if constexpr (std::is_same_v<Owner, ParticleRenderHints>) {
                def.render.*member = choice;
            } else {
                def.*member = choice;
            }
            system.SetDef(def);
            return true;
        }
        // The false condition makes the guard report the name along with the object it was found
        // on. Returning true afterwards means the field was dealt with: the system keeps its
        // earlier choice and no read error is raised.
        effects::detail::Accept(
            false, std::string("ParticleSystem.") + field + " on '" + system.object().name() + "'",
            "unknown name '" + text + "' (expected one of " + known + ")");
        return true;
    };
}

}  // namespace

void RegisterEffectsTypes(ComponentRegistry& registry) {
    using Def = ParticleSystemDef;
    using Hints = ParticleRenderHints;
    // These strings are the keys that data files use, so renaming one breaks files that contain
    // it, while the C++ members can be renamed freely. The render hints are listed flat beside the
    // other settings: a file writes "look", not a nested "render" object.
    registry.Register<ParticleSystem>("ParticleSystem")
        .Custom("duration", Member(&Def::duration))
        .Custom("looping", Member(&Def::looping))
        .Custom("playOnAwake", Member(&Def::playOnAwake))
        .Custom("maxParticles", Member(&Def::maxParticles))
        .Custom("rateOverTime", Member(&Def::rateOverTime))
        .Custom("bursts", Member(&Def::bursts))
        .Custom("startLifetime", Member(&Def::startLifetime))
        .Custom("startSpeed", Member(&Def::startSpeed))
        .Custom("startSize", Member(&Def::startSize))
        .Custom("startRotation", Member(&Def::startRotation))
        .Custom("spin", Member(&Def::spin))
        .Custom("startColors", Colors(StartColorMode::OneOf))
        .Custom("startColorBetween", Colors(StartColorMode::Between))
        .Custom("shape", Named<EmitterShape>("shape", &Def::shape,
                                             {{"point", EmitterShape::Point},
                                              {"sphere", EmitterShape::Sphere},
                                              {"hemisphere", EmitterShape::Hemisphere},
                                              {"cone", EmitterShape::Cone},
                                              {"box", EmitterShape::Box}}))
        .Custom("radius", Member(&Def::radius))
        .Custom("coneAngle", Member(&Def::coneAngle))
        .Custom("boxSize", Member(&Def::boxSize))
        .Custom("gravity", Member(&Def::gravity))
        .Custom("drag", Member(&Def::drag))
        .Custom("space", Named<SimulationSpace>("space", &Def::space,
                                                {{"world", SimulationSpace::World},
                                                 {"local", SimulationSpace::Local}}))
        .Custom("colorOverLife", Member(&Def::colorOverLife))
        .Custom("sizeOverLife", Member(&Def::sizeOverLife))
        .Custom("seed", Member(&Def::seed))
        .Custom("look", Named<ParticleLook>("look", &Hints::look,
                                            {{"puff", ParticleLook::Puff},
                                             {"spark", ParticleLook::Spark},
                                             {"confetti", ParticleLook::Confetti},
                                             {"debris", ParticleLook::Debris}}))
        .Custom("baseColor", Member(&Hints::baseColor))
        .Custom("emissive", Member(&Hints::emissive));
}

}  // namespace engine
