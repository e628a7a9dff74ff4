#include "engine/animation/animatable.h"

namespace engine {

AnimatableProperties& AnimatableProperties::Global() {
    static AnimatableProperties properties;
    return properties;
}

std::shared_ptr<const AnimatableProperty> AnimatableProperties::Find(std::string_view name) const {
    auto found = properties_.find(name);
    return found == properties_.end() ? nullptr : found->second;
}

}  // namespace engine
