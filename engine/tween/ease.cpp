/*
 * Turns linear progress into a curve's output using closed formulas, with no state between calls.
 * Eased clamps its input first, and each curve is then computed from t or from u, the distance
 * left to the end, so an Out curve is its In curve mirrored. The Back and elastic curves leave
 * 0..1 on the way, so values driven by them can briefly pass their start or goal. EaseFromName is
 * a linear search that matches case exactly.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kBack = 1.70158f;
constexpr float kPi = 3.14159265f;

// Four parabolas that meet at height 1. The second spans 1/d to 2/d around 1.5/d: at its edges n *
// (0.5/d)^2 is 0.25, plus 0.75 gives 1, and in its middle it dips to 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Eased(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - u * u;
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0f - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InBack:
            // Goes negative early: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack:
            return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
        case Ease::InOutBack: {
            constexpr float s = kBack * 1.525f;
            // Both halves give exactly 0.5 at t = 0.5, so the curve has no jump there.
            if (t < 0.5f) return 2.0f * t * t * ((s + 1.0f) * 2.0f * t - s);
            return 1.0f - 2.0f * u * u * ((s + 1.0f) * 2.0f * u - s);
        }
        case Ease::OutElastic:
            // The formula gives about 1.0005 at t = 1, so the ends are returned as they are.
            if (t == 0.0f || t == 1.0f) return t;
            return std::pow(2.0f, -10.0f * t) *
                       std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) +
                   1.0f;
        case Ease::OutBounce:
            return OutBounce(t);
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Ease> kNames[] = {
        {"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},
        {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
        {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
        {"InOutCubic", Ease::InOutCubic}, {"InBack", Ease::InBack},
        {"OutBack", Ease::OutBack},       {"InOutBack", Ease::InOutBack},
        {"OutElastic", Ease::OutElastic}, {"OutBounce", Ease::OutBounce},
    };
    for (const auto& [text, ease] : kNames) {
        if (text == name) return ease;
    }
    return std::nullopt;
}

}  // namespace engine
