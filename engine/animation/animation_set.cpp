/*
 * Builds shared animation sets from JSON and finds their states by name. LoadFile reads and parses
 * the text, then passes it to FromJson with the operation and property tables of the resources it
 * loads for. FromJson leaves the checking to the set parser. Both report failure as a null
 * pointer, but only LoadFile logs it.
 */
#include "engine/animation/animation_set.h"

#include <string_view>

#include "engine/animation/animatable.h"
#include "engine/animation/internal/set_parser.h"
#include "engine/core/log.h"
#include "engine/core/whole_file.h"
#include "engine/resources/resources.h"
#include "engine/scene/operations.h"

namespace engine {

std::shared_ptr<AnimationSet> AnimationSet::FromJson(const nlohmann::json& data, std::string* error,
                                                     const Operations* operations,
                                                     const AnimatableProperties* properties) {
    auto set = std::make_shared<AnimationSet>();
    const Operations& calls = operations ? *operations : Operations::Global();
    const AnimatableProperties& drivable =
        properties ? *properties : AnimatableProperties::Global();
    // The parser fills the set in place; on failure the set is dropped here, so callers never get
    // a partly filled one.
    if (!internal::ParseAnimationSet(data, calls, drivable, set.get(), error)) return nullptr;
    return set;
}

std::shared_ptr<Resource> AnimationSet::LoadFile(const std::filesystem::path& file,
                                                 std::string_view resourcePath,
                                                 Resources& resources) {
    std::string text;  // a file that cannot be opened reads as empty: not valid JSON
    ReadWholeFile(file, &text);
    // Parsed without exceptions: web builds have none.
    // As a view, like every JSON text the game parses: the web build keeps one parser.
    const nlohmann::json data = nlohmann::json::parse(std::string_view(text), nullptr, false);
    // Kept for the warning when the text does not parse, since FromJson, which takes this string
    // for its own message, is then not called.
    std::string error = "not valid JSON";
    std::shared_ptr<AnimationSet> loaded =
        data.is_discarded()
            ? nullptr
            : FromJson(data, &error, &resources.operations(), resources.animatables());
    if (!loaded) {
        LogWarning("animation set '" + std::string(resourcePath) + "' (" + file.string() +
                   "): " + error);
    }
    return loaded;
}

// A linear scan for the exact name; among equal names the lowest index wins.
int AnimationSet::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
