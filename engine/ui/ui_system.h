// The engine's UI: lays out every active canvas, routes the pointer to its controls and builds
// the frame's draw list.
//
// Each frame, after the routines (engine/app/engine.h step 5): layout, then the pointer. A
// press goes to the top-most control under it that takes presses (drawing order: a canvas's
// subtree depth first, the last child on top; later canvases on top). Walking down from the top,
// graphics of controls that do not take presses are passed over, any other touched graphic
// ends the walk (a panel shields what lies below it), and an active InputBlocker ends it
// anywhere on the screen; so does a touch on anything under a CanvasGroup that is not open yet
// (a screen still opening). A click is a release over the control that took the press; a
// release elsewhere, the control ceasing to take presses meanwhile, or the control or its
// screen's group being hidden or shut since the press (another showing), cancels it. Sliders follow
// the pointer while held. Handlers run inside the frame; what they change shows in the same frame's
// drawing, which lays out again if anything changed.
//
// The layout is kept between frames: each of the two points above first reads back what the last
// layout was computed from and lays out again only when something differs. The draw list is built
// only when something asks for it (a renderer drawing, a screenshot, a test), from the quads each
// graphic kept from its last draw unless what they came from has changed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/system.h"
#include "engine/scene/refs.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class EngineServices;
class Object;

namespace internal {
struct LayoutParts;
struct LayoutPlan;
}  // namespace internal

class UiSystem : public System {
public:
    explicit UiSystem(EngineServices& engine);
    ~UiSystem() override;

    // The engine's UI system, added on first use.
    static UiSystem& Of(EngineServices& engine);

    void LateFrame() override;
    void Draw() override;

    // Lays every canvas out now, changed or not (the frame does it by itself when something
    // changed; tests may want it sooner).
    void UpdateLayout();
    // This frame's draw list, built at the first call once the frame's UI work is done (from
    // the frame's drawing step on): renderers call this.
    const UiDrawList& FrameDrawList();
    // The same for a renderer drawing in the engine's draw step (step 7): there the UI's own
    // drawing step and this call share one check of the layout, whichever comes first.
    const UiDrawList& DrawStepList();
    // Lays out and rebuilds the draw list now, whatever was built before.
    const UiDrawList& BuildDrawList();
    // The same as FrameDrawList: nothing is built for a frame nobody looks at.
    const UiDrawList& drawList() { return FrameDrawList(); }

    // The control a press at a screen point would go to, as of the last layout; null when none
    // would (nothing there, or a panel or blocker above).
    Selectable* ControlAt(glm::vec2 point) const;
    // The control being held, if any.
    Selectable* heldControl() const { return held_.get(); }

    // Canvases, from their enable and disable calls.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    // What the layout leaves for drawing and for touches, in drawing order.
    struct DrawItem {
        Graphic* graphic;
        UiDrawContext context;
    };
    struct HitItem {
        UiRect screen;
        Selectable* control;  // the graphic's own control or the nearest above it; may be null
        bool blocker;
        bool closed = false;           // under a group whose gate is not open yet: shields
        CanvasGroup* group = nullptr;  // the nearest group above (the screen), if any
    };
    // What a subtree inherits from its parent.
    struct Frame {
        UiRect rect;
        UiAffine toScreen;
        glm::vec4 tint{1.0f};
        bool interactable = true;
        bool open = true;
        Selectable* control = nullptr;
        CanvasGroup* group = nullptr;
        const Canvas* canvas = nullptr;
    };
    struct Hit {
        Selectable* control = nullptr;
        bool taken = false;
        CanvasGroup* group = nullptr;
    };

    // Brings the draw list up to the last layout's draw items and what they look like now.
    void RefreshDrawList();
    // Whether the list already shows the last layout's items as they look now.
    bool DrawListCurrent(glm::ivec2 screenSize) const;
    // Lays out again if anything the last layout read has changed since.
    void EnsureLayout();
    bool LayoutUnchanged();
    void CollectRootCanvases(std::vector<Canvas*>* roots);
    bool UnderAnotherCanvas(const Canvas& canvas);
    void LayOutCanvas(Canvas& canvas, glm::vec2 screen);
    void GatherParts(Object& object, internal::LayoutParts* parts);
    void Visit(Object& object, const Frame& parent);
    // The draw and touch items of the components gathered from firstComponent on.
    void AddItems(size_t firstComponent, const Frame& frame, const UiRect& screen);
    UiRect SafeAreaOnScreen() const;

    Hit Resolve(glm::vec2 point) const;
    void HandlePointer();
    void Press(glm::vec2 point);
    void Track(glm::vec2 point);
    void Release(glm::vec2 point);
    // The held control, while the press still belongs to it: the same showing of the control
    // and of its screen's group, taking presses; null (and the press dropped) otherwise.
    Selectable* Owner();
    void Drop();

    EngineServices* engine_;
    std::vector<Ref<Canvas>> canvases_;  // in the order they were enabled
    std::vector<DrawItem> drawItems_;
    std::vector<HitItem> hitItems_;
    std::unique_ptr<internal::LayoutPlan> plan_;
    Ref<Selectable> held_;
    unsigned heldShown_ = 0;      // the control's showing the press began in
    Ref<CanvasGroup> heldGroup_;  // its screen's group then, and that group's showing
    unsigned heldShowing_ = 0;
    bool heldInGroup_ = false;
    glm::vec2 heldAt_{0.0f};  // where the held pointer was last seen
    UiDrawList drawList_;
    uint64_t builtFrame_ = UINT64_MAX;  // the frame count when the draw list was built
    uint64_t layoutCount_ = 0;          // layouts done, counted
    // The frame whose draw step has checked the layout (reset by each frame's late work).
    uint64_t drawStepChecked_ = UINT64_MAX;
    uint64_t listLayout_ = UINT64_MAX;  // the layout the draw list's items came from
};

}  // namespace engine
