// What a graphic's kept quads were made from, compared cheaply each frame: its own values as a
// tuple of references (std::tie over the graphic, or over a struct of copies with the same
// member names), and the resources it drew with, by identity.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/font_atlas.h"

namespace engine::internal {

// Bit for bit for numbers, so a value that would be drawn differently (-0 for 0) counts as a
// change and the same NaN does not; text by its characters.
template <class T>
bool SameLookValue(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, std::string>) {
        return a == b;
    } else {
        static_assert(std::is_same_v<T, bool> || std::is_enum_v<T> || std::is_same_v<T, float> ||
                          std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec4>,
                      "look values are plain numbers, flags, enums and text");
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
}

template <class Tuple, size_t... I>
bool SameLookValues(const Tuple& a, const Tuple& b, std::index_sequence<I...>) {
    return (SameLookValue(std::get<I>(a), std::get<I>(b)) && ...);
}

// Every value of a with its counterpart in b.
template <class... T>
bool SameLook(const std::tuple<T&...>& a, const std::tuple<T&...>& b) {
    return SameLookValues(a, b, std::index_sequence_for<T...>{});
}

// The same font as the one kept: the serial tells a new atlas from a freed one at the address.
inline bool SameFont(const FontAtlas* kept, uint64_t keptSerial, const FontAtlas* now) {
    return kept == now && (!now || now->serial() == keptSerial);
}

// The same shared resource as the one kept: the weak pointer holds its control block, so no
// other resource can take that block while it is kept, and comparing owners needs no locking.
template <class T, class U>
bool SameOwner(const std::weak_ptr<T>& kept, const std::shared_ptr<U>& now) {
    return !kept.owner_before(now) && !now.owner_before(kept);
}

}  // namespace engine::internal
