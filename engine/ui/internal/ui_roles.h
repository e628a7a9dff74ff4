// What a component is to the UI (a rect transform, a control, a graphic...), as bits found once
// per component type and then looked up by the type alone: the layout walks every component of
// every shown object each time it runs, and asking the type system at each one cost more than
// the layout's own arithmetic.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class Component;
class ClassRecord;
}

namespace engine::internal {

enum UiRole : uint8_t {
    kRoleRect = 1 << 0,
    kRoleGroup = 1 << 1,
    kRoleControl = 1 << 2,
    kRoleSlider = 1 << 3,
    kRoleSafeArea = 1 << 4,
    kRoleGraphic = 1 << 5,
    kRoleBlocker = 1 << 6,
    kRoleCanvas = 1 << 7,
};

class UiRoleTable {
public:
    // The roles of the component's own class. The first component of a class pays for finding
    // them.
    uint8_t RolesOf(const Component& component);

private:
    struct Entry {
        const ClassRecord* type;
        uint8_t roles;
    };
    static uint8_t FindRoles(const Component& component);
    std::vector<Entry> entries_;
};

}  // namespace engine::internal
