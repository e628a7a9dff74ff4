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
// The primary pointer is the first touch to go down while none is down (the mouse uses id 0);
// other touches never move it. When it lifts while other fingers are still down, the one down
// longest becomes the pointer: that frame reports the lift (wentUp) and a press (wentDown) where
// the new finger is, still held, so whatever follows the pointer starts afresh from there instead
// of jumping to it. With multi-touch off only the pointer's finger counts as a touch; the others
// are only kept in mind to take over from it.
class Input {
public:
    // Touch and mouse events in pixels. Negative ids and non-finite coordinates are dropped with
    // a warning.
    void TouchBegan(int id, float x, float y);
    void TouchMoved(int id, float x, float y);
    void TouchEnded(int id, float x, float y);
    void BackPressed();
    // Every finger down lifts where it is (the app went to the background, where touches may
    // never be heard to end).
    void LiftAll();
    // Off: only the pointer's finger counts as a touch (TouchCount).
    void SetMultiTouchEnabled(bool enabled);

    // Applies the events queued since the last call.
    void BeginFrame();

    const PointerFrame& Pointer() const { return pointer_; }
    bool BackPressedThisFrame() const { return backPressed_; }
    // Number of touches down at the end of this frame's events (with multi-touch off, at most
    // the pointer's).
    int TouchCount() const;

private:
    enum class EventKind { Began, Moved, Ended, Back, LiftAll };
    struct Event {
        EventKind kind;
        int id;
        float x;
        float y;
    };
    struct Finger {
        int id;
        float x;
        float y;
    };
    static constexpr int kNoTouch = -1;

    void Queue(EventKind kind, int id, float x, float y);
    void Apply(const Event& event);
    void ApplyBegan(const Event& event);
    void ApplyMoved(const Event& event);
    void ApplyEnded(const Event& event);
    void ApplyLiftAll();
    Finger* FindFinger(int id);

    std::vector<Event> queued_;
    std::vector<Finger> fingers_;  // every finger down, the pointer's included, oldest first
    int primaryId_ = kNoTouch;
    bool multiTouch_ = true;
    PointerFrame pointer_;
    bool backPressed_ = false;
};

}  // namespace engine
