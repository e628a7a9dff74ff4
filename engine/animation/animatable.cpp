/*
 * Looks a property up by name, in this registry's own entries first and then along the chain of
 * fallbacks until one matches.
 */
#include "engine/animation/animatable.h"

namespace engine {

AnimatableProperties& AnimatableProperties::Global() {
    static AnimatableProperties properties;
    return properties;
}

std::shared_ptr<const AnimatableProperty> AnimatableProperties::Find(std::string_view name) const {
    auto found = properties_.find(name);
    if (found != properties_.end()) return found->second;
    return fallback_ ? fallback_->Find(name) : nullptr;
}

}  // namespace engine
