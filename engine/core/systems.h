// The per-frame systems of one engine, one of each type, kept in the order they were added (the
// frame calls them in that order).
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/system.h"

namespace engine {

namespace systems_detail {
// One byte per system type; its address tells the types apart.
template <class T>
inline constexpr char kTypeTag = 0;
}  // namespace systems_detail

class Systems {
public:
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *system;
        systems_.emplace_back(&systems_detail::kTypeTag<T>, std::move(system));
        return added;
    }

    // The system of type T, or null when none was added.
    template <class T>
    T* Get() const {
        for (const auto& [type, system] : systems_) {
            if (type == &systems_detail::kTypeTag<T>) return static_cast<T*>(system.get());
        }
        return nullptr;
    }

    size_t count() const { return systems_.size(); }
    System& at(size_t index) const { return *systems_[index].second; }
    void Clear() { systems_.clear(); }

private:
    std::vector<std::pair<const char*, std::unique_ptr<System>>> systems_;
};

}  // namespace engine
