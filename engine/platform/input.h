#pragma once

#include <vector>

namespace engine {

// The primary pointer as seen during one frame.
struct PointerFrame {
    bool wentDown = false;  // pressed during the events of this frame
    bool held = false;      // down at the end of this frame's events
    bool wentUp = false;    // released during the events of this frame
    float x = 0;            // pixels, from the latest event of the pointer
    float y = 0;
};

// Per-frame pointer and back-key state built from backend events. Backends queue events as they
// arrive; BeginFrame turns everything queued since the previous frame into this frame's state.
// The primary pointer is the first touch to go down while none is tracked (the mouse uses id
// 0); other touches never move it, and it is not handed over when it ends. With multi-touch off
// only that touch is tracked: others are ignored until it ends.
class Input {
public:
    // Touch and mouse events in pixels. Negative ids and non-finite coordinates are dropped with
    // a warning.
    void TouchBegan(int id, float x, float y);
    void TouchMoved(int id, float x, float y);
    void TouchEnded(int id, float x, float y);
    void BackPressed();
    // Off drops every tracked touch except the primary one.
    void SetMultiTouchEnabled(bool enabled);

    // Applies the events queued since the last call.
    void BeginFrame();

    const PointerFrame& Pointer() const { return pointer_; }
    bool BackPressedThisFrame() const { return backPressed_; }
    // Number of touches down at the end of this frame's events.
    int TouchCount() const { return static_cast<int>(downIds_.size()); }

private:
    enum class EventKind { Began, Moved, Ended, Back };
    struct Event {
        EventKind kind;
        int id;
        float x;
        float y;
    };
    static constexpr int kNoTouch = -1;

    void Queue(EventKind kind, int id, float x, float y);
    void Apply(const Event& event);
    void ApplyBegan(const Event& event);
    void ApplyEnded(const Event& event);
    bool IsDown(int id) const;

    std::vector<Event> queued_;
    std::vector<int> downIds_;  // tracked touches, primary included
    int primaryId_ = kNoTouch;
    bool multiTouch_ = true;
    PointerFrame pointer_;
    bool backPressed_ = false;
};

}  // namespace engine
