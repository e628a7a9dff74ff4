// Settings for a whole subtree (a screen): its alpha multiplies the colour alpha of everything
// below, and with interactable off no control below takes a touch (they still block it).
//
// A group is also a screen's gate: until it is open, the controls below take no presses, yet a
// touch on them is taken and given to nobody (nothing below receives it), and they are not drawn
// dimmed. A group closes for `openingSeconds` real seconds each time it is shown (its pop-in);
// Close and OpenAfter hold it shut while something else animates it in.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    ENGINE_COMPONENT(CanvasGroup, Component)
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    float openingSeconds = 0.0f;  // real seconds from being shown to taking presses

    // Shut until Open or OpenAfter.
    void Close();
    // Shut for `seconds` real seconds from now (0 or less: open now).
    void OpenAfter(float seconds);
    void Open() { OpenAfter(0.0f); }
    // Whether the controls below may take presses now (as far as this group is concerned).
    bool open() const;
    // Changes each time the group is shown or shut again: a press that began before a change
    // belongs to an earlier showing.
    unsigned showing() const { return showing_; }

protected:
    void OnEnable() override;

private:
    bool closed_ = false;
    double opensAt_ = 0.0;  // real time
    unsigned showing_ = 0;
};

}  // namespace engine
