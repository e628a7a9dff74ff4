// What the last layout was computed from, object by object in the order it visited them, so a
// frame can tell cheaply whether laying out again would change anything. The UI's values are
// plain fields written by tweens, animations and game code alike, so rather than trusting every
// writer to say so, the frame reads them again and compares.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/ids.h"
#include "engine/ui/internal/ui_roles.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class Selectable;
class Slider;
}  // namespace engine

namespace engine::internal {

// The parts of one object that place it or change how the things below it look and take
// touches (the last live one of each kind, as the layout has always taken them).
struct LayoutParts {
    RectTransform* rect = nullptr;  // one not being destroyed, even if disabled
    CanvasGroup* group = nullptr;
    Selectable* control = nullptr;
    Slider* slider = nullptr;
    bool safeArea = false;
};

// Every value of an object's parts that the layout reads.
struct LayoutInputs {
    glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, anchoredPosition{0.0f};
    glm::vec2 sizeDelta{0.0f};
    bool placedSinceEnabled = false;
    glm::vec2 scale{1.0f};
    bool pressed = false, interactable = false;
    glm::vec2 pressedScale{1.0f};
    glm::vec4 pressedTint{1.0f}, disabledTint{1.0f};
    float alpha = 1.0f;
    bool groupInteractable = false, groupOpen = false;
};

// Bit for bit, so that a value the layout would treat differently (-0 for 0) counts as a change
// and a value it treats the same every time (the same NaN) does not.
bool SameBits(const UiRect& a, const UiRect& b);
bool SameBits(float a, float b);

static_assert(sizeof(glm::vec2) == 8 && sizeof(glm::vec4) == 16, "glm vectors hold floats only");

// Nonzero where the two values' bits differ: folded together with |, a whole object's values
// cost a few integer operations and one branch.
inline std::uint64_t Differs(const glm::vec2& a, const glm::vec2& b) {
    std::uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x ^ y;
}

inline std::uint64_t Differs(const glm::vec4& a, const glm::vec4& b) {
    std::uint64_t x[2], y[2];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return (x[0] ^ y[0]) | (x[1] ^ y[1]);
}

inline std::uint64_t Differs(float a, float b) {
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x ^ y;
}

inline std::uint64_t Differs(bool a, bool b) {
    return a != b;
}

// Reads them now; the root of a canvas keeps its scale at 1.
LayoutInputs ReadInputs(const Object& object, const LayoutParts& parts, bool isRoot);

struct PlannedComponent {
    ComponentId id;
    Component* component = nullptr;
    uint8_t roles = 0;  // UiRole bits
    bool enabled = false;
    bool destroyPending = false;
    bool raycastTarget = false;  // graphics only

    // Taking part: enabled and not being destroyed.
    bool live() const { return enabled && !destroyPending; }
};

// The component as it is now.
PlannedComponent PlanComponent(Component& component, uint8_t roles);

struct PlannedObject {
    ObjectId id;
    Object* object = nullptr;
    bool root = false;   // a canvas's own object, whose scale the layout does not read
    bool shown = false;  // active itself and not being destroyed; nothing else is read if not
    uint32_t componentCount = 0;
    uint32_t childCount = 0;
    LayoutParts parts;
    LayoutInputs inputs;
};

struct PlannedCanvas {
    Canvas* canvas = nullptr;
    float scale = 1.0f;
};

// A tree mark no count of changes reaches: the hierarchy has to be walked to be trusted.
inline constexpr uint64_t kNoTreeMark = ~uint64_t{0};

struct LayoutPlan {
    bool valid = false;  // false until the first layout, and whenever one is forced
    // The scenes' tree changes when the hierarchy was last seen as planned (Scene::treeChanges):
    // while it has not moved on, the same objects and components hang in the same order in the
    // same states, and only the values need comparing.
    uint64_t treeMark = kNoTreeMark;
    glm::vec2 screen{0.0f};
    UiRect safeArea;
    std::vector<PlannedCanvas> canvases;       // the roots, in drawing order
    std::vector<PlannedObject> objects;        // in the layout's visiting order
    std::vector<PlannedComponent> components;  // each object's, one after another
    std::vector<uint32_t> graphics;            // where the graphics among them are
    std::vector<Canvas*> scratchRoots;         // reused by the check, so it allocates nothing
    UiRoleTable roles;

    void Clear();
};

}  // namespace engine::internal
