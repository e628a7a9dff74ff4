// Logged refusal of bad particle settings, and the checks themselves; see guard.h.
#include "engine/effects/internal/guard.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine::effects::detail {
namespace {

// Checks a particle definition group by group and describes the first problem in a sentence that
// names the setting; an empty string means none was found. FindProblem runs the group checks in a
// fixed order, and they share the small helpers for ranges, key times and finite values. Logging
// is separate: a caller passes the text to Accept. The simulation leans on these rules without
// testing them again, since it divides by lifetimes, indexes startColors and loops over duration.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// There is no upper limit, so colour channels above 1 pass.
bool FiniteNonNegative(const glm::vec4& c) {
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(c[i]) || c[i] < 0.0f) return false;
    }
    return true;
}

std::string Number(float value) {
    std::string text = std::to_string(value);
    // "2.500000" reads better as "2.5".
    if (text.find('.') != std::string::npos) {
        // The search stops at the point at the latest, so "3.000000" becomes "3." and the next
        // line drops the point. Text without a point is left alone, or "100" would lose its zeros.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// A range's problem: not finite, upside down, or below its floor (strictly with `above`).
std::string RangeProblem(const char* name, const FloatRange& r, float floor, bool above) {
    // This must come first: comparisons with NaN are false, so a NaN max would slip past both
    // tests below.
    if (!std::isfinite(r.min) || !std::isfinite(r.max)) {
        return std::string(name) + " must be finite numbers";
    }
    // Equal ends pass, which is how a range holds one fixed value.
    if (r.min > r.max) {
        return std::string(name) + " has min " + Number(r.min) + " above max " + Number(r.max);
    }
    // Testing min is enough, because max is known to be no smaller. With a floor of 0, the range 0
    // to 1 fails when `above` is set and passes when it is not.
    if (above ? !(r.min > floor) : !(r.min >= floor)) {
        return std::string(name) + " must be " + (above ? "above " : "at least ") + Number(floor) +
               " (got " + Number(r.min) + ")";
    }
    return {};
}

// Treats the value as a range with equal ends, so single settings and ranges share the same rules
// and wording.
std::string FloatProblem(const char* name, float value, float floor, bool above) {
    return RangeProblem(name, {value, value}, floor, above);
}

// Key times must run from 0 to 1 without going back.
template <class Key>
std::string KeyTimesProblem(const char* name, const std::vector<Key>& keys) {
    // The key's name is put together only for a problem: a system made from a data file is
    // checked once for each of its fields.
    auto at = [name](size_t i) { return std::string(name) + "[" + std::to_string(i) + "]"; };
    float previous = 0.0f;
    for (size_t i = 0; i < keys.size(); ++i) {
        const float t = keys[i].time;
        if (!std::isfinite(t) || t < 0.0f || t > 1.0f) return at(i) + " time must be from 0 to 1";
        // Equal times are allowed, because Sample turns them into a step: 0, 0.5, 0.5, 1 passes,
        // while 0, 0.6, 0.5 fails at index 2. An empty list passes too.
        if (t < previous) return at(i) + " time goes back (keys must be in time order)";
        previous = t;
    }
    return {};
}

std::string EmissionProblem(const ParticleSystemDef& d) {
    // Zero must be refused: Emit takes up to one cycle out of the frame on each turn of its loop,
    // so a looping system with no duration would never finish.
    if (std::string p = FloatProblem("duration", d.duration, 0.0f, true); !p.empty()) return p;
    // Zero is allowed; the pool then counts as full from the start and nothing spawns.
    if (d.maxParticles < 0) {
        return "maxParticles must not be negative (got " + std::to_string(d.maxParticles) + ")";
    }
    if (d.maxParticles > kMaxParticlesLimit) {
        return "maxParticles must be at most " + std::to_string(kMaxParticlesLimit) + " (got " +
               std::to_string(d.maxParticles) + ")";
    }
    if (std::string p = FloatProblem("rateOverTime", d.rateOverTime, 0.0f, false); !p.empty()) {
        return p;
    }
    auto at = [](size_t i) { return "bursts[" + std::to_string(i) + "]"; };
    for (size_t i = 0; i < d.bursts.size(); ++i) {
        const ParticleBurst& b = d.bursts[i];
        // The time is not compared with duration. A burst at 2 in a cycle of 1 second is accepted,
        // but Emit never reaches it.
        if (!std::isfinite(b.time) || b.time < 0.0f) return at(i) + " time must be 0 or more";
        if (b.count < 0) {
            return at(i) + " count must not be negative (got " + std::to_string(b.count) + ")";
        }
    }
    return {};
}

std::string StartProblem(const ParticleSystemDef& d) {
    // All five texts are built before the loop looks at the first, and the list order decides
    // which problem is reported. A floor of -INFINITY lets speed, rotation and spin be negative.
    for (const std::string& problem : {
             RangeProblem("startLifetime", d.startLifetime, 0.0f, true),
             RangeProblem("startSpeed", d.startSpeed, -INFINITY, false),
             RangeProblem("startSize", d.startSize, 0.0f, false),
             RangeProblem("startRotation", d.startRotation, -INFINITY, false),
             RangeProblem("spin", d.spin, -INFINITY, false),
         }) {
        if (!problem.empty()) return problem;
    }
    if (d.startColorMode != StartColorMode::OneOf && d.startColorMode != StartColorMode::Between) {
        return "startColorMode is not a known mode";
    }
    if (d.startColors.empty()) return "startColors is empty (give at least one colour)";
    // DrawColor reads entries 0 and 1 in this mode without checking the size, so a shorter list
    // would be read out of bounds.
    if (d.startColorMode == StartColorMode::Between && d.startColors.size() != 2) {
        return "startColors must hold exactly two colours to blend between (got " +
               std::to_string(d.startColors.size()) + ")";
    }
    for (size_t i = 0; i < d.startColors.size(); ++i) {
        if (!FiniteNonNegative(d.startColors[i])) {
            return "startColors[" + std::to_string(i) + "] must be finite and not negative";
        }
    }
    return {};
}

std::string ShapeProblem(const ParticleSystemDef& d) {
    // The range test holds only while Point and Box are the first and last shapes; a shape added
    // outside them would be refused.
    if (d.shape < EmitterShape::Point || d.shape > EmitterShape::Box) {
        return "shape is not a known shape";
    }
    if (std::string p = FloatProblem("radius", d.radius, 0.0f, false); !p.empty()) return p;
    if (std::string p = FloatProblem("coneAngle", d.coneAngle, 0.0f, false); !p.empty()) return p;
    // NaN and negative angles are already refused above, so only the upper end is left. At 180 the
    // cone's headings cover the whole sphere.
    if (d.coneAngle > 180.0f)
        return "coneAngle must be at most 180 (got " + Number(d.coneAngle) + ")";
    if (!Finite(d.boxSize) || d.boxSize.x < 0.0f || d.boxSize.y < 0.0f || d.boxSize.z < 0.0f) {
        return "boxSize must be finite and not negative";
    }
    return {};
}

std::string MotionProblem(const ParticleSystemDef& d) {
    // Any finite sign is fine: a negative value makes particles rise.
    if (!std::isfinite(d.gravity)) return "gravity must be a finite number";
    // Drift handles zero drag through its series, but a negative drag would always take that
    // branch, which is accurate only near zero.
    if (std::string p = FloatProblem("drag", d.drag, 0.0f, false); !p.empty()) return p;
    if (d.space != SimulationSpace::World && d.space != SimulationSpace::Local) {
        return "space is not a known simulation space";
    }
    return {};
}

std::string OverLifeProblem(const ParticleSystemDef& d) {
    if (std::string p = KeyTimesProblem("colorOverLife", d.colorOverLife); !p.empty()) return p;
    for (size_t i = 0; i < d.colorOverLife.size(); ++i) {
        if (!FiniteNonNegative(d.colorOverLife[i].color)) {
            return "colorOverLife[" + std::to_string(i) +
                   "] colour must be finite and not negative";
        }
    }
    if (std::string p = KeyTimesProblem("sizeOverLife", d.sizeOverLife); !p.empty()) return p;
    for (size_t i = 0; i < d.sizeOverLife.size(); ++i) {
        const float size = d.sizeOverLife[i].size;
        if (!std::isfinite(size) || size < 0.0f) {
            return "sizeOverLife[" + std::to_string(i) + "] size must be finite and not negative";
        }
    }
    return {};
}

std::string RenderProblem(const ParticleSystemDef& d) {
    const ParticleRenderHints& r = d.render;
    // As with shapes, this relies on Puff and Debris being the first and last looks.
    if (r.look < ParticleLook::Puff || r.look > ParticleLook::Debris) {
        return "look is not a known look";
    }
    if (!FiniteNonNegative(r.baseColor)) return "baseColor must be finite and not negative";
    return FloatProblem("emissive", r.emissive, 0.0f, false);
}

}  // namespace

// Hands `ok` back so that a caller can test and log in one expression; the message is built only
// on a refusal.
bool Accept(bool ok, std::string_view call, std::string_view reason) {
    if (ok) return true;
    std::string message = "effects: ";
    message.append(call).append(" refused: ").append(reason);
    engine::LogWarning(message);
    return false;
}

std::string FindProblem(const ParticleSystemDef& def) {
    // Stops at the first problem, so a definition with several bad settings reports one at a time,
    // emission settings first.
    for (auto check : {EmissionProblem, StartProblem, ShapeProblem, MotionProblem, OverLifeProblem,
                       RenderProblem}) {
        if (std::string problem = check(def); !problem.empty()) return problem;
    }
    return {};
}

}  // namespace engine::effects::detail
