// Base of what a UI object draws (images, labels): a colour, whether it takes touches, and the
// quads it adds to the frame's draw list. The quads are kept from one draw to the next and made
// again only when something they come from has changed.
#pragma once

#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;

// What UiSystem tells a graphic when it draws.
struct UiDrawContext {
    UiRect rect;           // the graphic's rectangle, in its parent's canvas units
    UiAffine toScreen;     // those units to screen pixels, its own scale included
    glm::vec4 tint{1.0f};  // multiplies every colour: group alpha, pressed and disabled looks
    const Canvas* canvas = nullptr;

    UiRect screenRect() const { return toScreen.Apply(rect); }
    // Screen pixels per canvas unit (the mean of the two axes, for lengths).
    float lengthScale() const;
};

class Graphic : public Component {
public:
    ENGINE_COMPONENT(Graphic, Component)
    glm::vec4 color{1.0f};
    // Whether it takes touches: the top-most touched graphic decides which control (itself or
    // the nearest one above it in the tree) gets the press.
    bool raycastTarget = true;

    // Adds its quads for that context to list, made afresh.
    virtual void AppendDraw(const UiDrawContext& context, UiDrawList& list) = 0;

    // Whether the quads kept from the last draw are still what drawing in that context would
    // make: the same context, and the same values of its own and resources it draws with.
    bool KeptDrawCurrent(const UiDrawContext& context) const;
    // Adds its quads to list: the kept ones while current, else new ones, kept from then on.
    void AppendKeptDraw(const UiDrawContext& context, UiDrawList& list);
    // Makes the next AppendKeptDraw draw afresh.
    void ForgetKeptDraw() { keptValid_ = false; }

protected:
    // Whether the values of its own and the resources it would draw with under the context's
    // canvas are the ones RememberLook took last.
    virtual bool LookUnchanged(const UiDrawContext& context) const = 0;
    virtual void RememberLook(const UiDrawContext& context) = 0;

private:
    UiDrawList kept_;
    UiDrawContext keptContext_;
    bool keptValid_ = false;
};

}  // namespace engine
