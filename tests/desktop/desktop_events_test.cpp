// The window's events as the game sees them: the left button as the finger in framebuffer
// pixels, the back keys once per press, and focus and iconifying as hidden, with the finger
// lifted when the window loses it.
#include "engine/backends/desktop/desktop_events.h"

#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <vector>

#include "engine/platform/input.h"

namespace engine {
namespace {

// Each test gets its own input, events and list of hidden reports. No sizes are set here, so tests
// that skip SetSizes rely on the starting scale of 1.
class DesktopEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.SetInput(&input);
        events.SetHiddenListener([this](bool hidden) { reports.push_back(hidden); });
    }
    // Begins a frame before reading, because presses and releases sent since the last one show up
    // as that frame's wentDown and wentUp.
    const PointerFrame& Frame() {
        input.BeginFrame();
        return input.Pointer();
    }

    Input input;
    DesktopEvents events;
    std::vector<bool> reports;
};

TEST_F(DesktopEventsTest, LeftButtonDragsTheFingerInFramebufferPixels) {
    struct Case {
        int window, framebuffer;
        float expectedScale;
    };
    for (const Case c : {Case{540, 540, 1.0f}, Case{540, 1080, 2.0f}, Case{800, 1200, 1.5f}}) {
        SCOPED_TRACE(c.framebuffer);
        Input fresh;
        // A new Input for each case keeps one case's press and position out of the next.
        events.SetInput(&fresh);
        // Both heights are twice their widths, so one expected scale serves x and y: 1200 / 800 =
        // 1.5 puts a press at 100, 200 on 150, 300.
        events.SetSizes(c.window, c.window * 2, c.framebuffer, c.framebuffer * 2);
        events.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 100, 200);
        fresh.BeginFrame();
        EXPECT_TRUE(fresh.Pointer().wentDown);
        EXPECT_FLOAT_EQ(fresh.Pointer().x, 100 * c.expectedScale);
        EXPECT_FLOAT_EQ(fresh.Pointer().y, 200 * c.expectedScale);

        events.CursorMoved(150, 210);
        fresh.BeginFrame();
        EXPECT_TRUE(fresh.Pointer().held);
        EXPECT_FLOAT_EQ(fresh.Pointer().x, 150 * c.expectedScale);

        // Released at 160 after the last move to 150: the release must bring its own position.
        events.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 160, 210);
        fresh.BeginFrame();
        EXPECT_TRUE(fresh.Pointer().wentUp);
        EXPECT_FALSE(fresh.Pointer().held);
        EXPECT_FLOAT_EQ(fresh.Pointer().x, 160 * c.expectedScale);
    }
}

TEST_F(DesktopEventsTest, HoveringAndOtherButtonsAreNotTheFinger) {
    events.CursorMoved(300, 300);
    events.MouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 300, 300);
    events.MouseButton(GLFW_MOUSE_BUTTON_MIDDLE, GLFW_PRESS, 300, 300);
    const PointerFrame& frame = Frame();
    EXPECT_FALSE(frame.wentDown);
    EXPECT_FALSE(frame.held);
    // The hover and the two other buttons must not register as a touch either.
    EXPECT_EQ(input.TouchCount(), 0);
    // A release without a press (pressed outside the window) is not a click either.
    events.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 300, 300);
    EXPECT_FALSE(Frame().wentUp);
}

TEST_F(DesktopEventsTest, SizesThatAreNotPositiveKeepTheScale) {
    // Sets 1000 / 500 = 2 on both axes. The next two calls, one all zeros and one with a single
    // zero width, must leave that in place.
    events.SetSizes(500, 1000, 1000, 2000);
    events.SetSizes(0, 0, 0, 0);
    events.SetSizes(500, 1000, 0, 2000);
    EXPECT_FLOAT_EQ(events.scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(events.scaleY(), 2.0f);
}

TEST_F(DesktopEventsTest, EscapeAndBackspaceAreTheBackKeyOncePerPress) {
    struct Case {
        int key, action;
        bool back;
    };
    // Only a press of the two back keys counts; a held key's repeat, a release and other keys do
    // not.
    const Case cases[] = {
        {GLFW_KEY_ESCAPE, GLFW_PRESS, true},   {GLFW_KEY_BACKSPACE, GLFW_PRESS, true},
        {GLFW_KEY_ESCAPE, GLFW_REPEAT, false}, {GLFW_KEY_BACKSPACE, GLFW_RELEASE, false},
        {GLFW_KEY_SPACE, GLFW_PRESS, false},   {GLFW_KEY_Q, GLFW_PRESS, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.action);
        events.Key(c.key, c.action);
        // A new frame for each case also shows that the press before it is forgotten: the repeat
        // that follows two presses must read false.
        input.BeginFrame();
        EXPECT_EQ(input.BackPressedThisFrame(), c.back);
    }
}

TEST_F(DesktopEventsTest, FocusAndIconifyingMakeTheWindowHidden) {
    events.Focused(false);
    events.Iconified(true);  // still hidden: no second report
    events.Focused(true);    // iconified windows stay hidden
    events.Iconified(false);
    events.Iconified(false);
    // Hidden means unfocused or iconified. Of five events only two change that: losing focus gives
    // true, and the first restore, with focus already back, gives false.
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(events.hidden());
}

TEST_F(DesktopEventsTest, LosingTheWindowLiftsTheFingerWhereItWas) {
    for (bool iconify : {false, true}) {
        SCOPED_TRACE(iconify ? "iconified" : "focus lost");
        events.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 10, 20);
        events.CursorMoved(40, 20);
        // Takes the press in a frame of its own, so the next frame holds only what losing the
        // window causes.
        Frame();
        if (iconify)
            events.Iconified(true);
        else
            events.Focused(false);
        const PointerFrame& frame = Frame();
        EXPECT_TRUE(frame.wentUp);
        EXPECT_FALSE(frame.held);
        // The finger is lifted at its last position, 40, not at the 10 where it was pressed.
        EXPECT_FLOAT_EQ(frame.x, 40.0f);
        EXPECT_FALSE(events.fingerDown());
        // The release that may still arrive later is not a second one.
        events.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 40, 20);
        EXPECT_FALSE(Frame().wentUp);
        // Both states are restored whichever was lost, so the second pass starts with a visible,
        // focused window.
        events.Iconified(false);
        events.Focused(true);
    }
}

// Neither an input nor a listener is set, so button, key and focus events must get through without
// one. The hidden state is still kept, ready to be asked for later.
TEST(DesktopEventsWithoutInputTest, EventsBeforeTheEngineAreDropped) {
    DesktopEvents events;
    events.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 1, 1);
    events.Key(GLFW_KEY_ESCAPE, GLFW_PRESS);
    events.Focused(false);  // no listener: nothing to call
    EXPECT_TRUE(events.hidden());
}

}  // namespace
}  // namespace engine
