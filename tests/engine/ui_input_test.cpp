// UI input: which control a touch goes to (drawing order, controls that take no presses, panels,
// groups, the input blocker, canvases), clicks against press-drag-off, the pressed look,
// toggles and their groups, and sliders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

using test::DownAt;
using test::MoveTo;
using test::RunFrames;
using test::UpAt;

// A screen: a full-screen panel, and two overlapping buttons on it (Right on top, being the
// later sibling), with a label over Left and an icon inside Right.
struct TouchScreen {
    TouchScreen() {
        // Anchored to opposite corners with no extra size, so it fills the canvas whatever its
        // size.
        panel = &ui.Add("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).object();
        panel->AddComponent<UiImage>();
        // Left covers x 100 to 300 and Right 200 to 400, both y 100 to 300. So x = 150 meets Left
        // alone, 250 both and 350 Right alone, the points used throughout.
        left = &ui.AddButton("Left", panel, {100, 100}, {200, 200});
        right = &ui.AddButton("Right", panel, {200, 100}, {200, 200});
        Object& caption = ui.AddAt("Caption", &left->object(), {0, 0}, {200, 200}).object();
        caption.AddComponent<Label>().text = "Left";
        // Placed relative to Right, so it covers x 350 to 400 and y 100 to 150 on the canvas.
        Object& icon = ui.AddAt("Icon", &right->object(), {150, 0}, {50, 50}).object();
        icon.AddComponent<UiImage>();
        for (Button* button : {left, right}) {
            // The listener holds this and the button's pointer, so the screen must stay at one
            // address. The name is read when the click arrives.
            button->onClick.AddListener(
                [this, button] { clicks.push_back(button->object().name()); });
        }
    }
    std::string At(float x, float y) {
        // Tests ask right after they build or change objects, with no frame run between, so the
        // rectangles are brought up to date first.
        ui.ui().UpdateLayout();
        Selectable* control = ui.ui().ControlAt({x, y});
        return control ? control->object().name() : "none";
    }

    test::UiFixture ui;
    // The scene owns the objects behind these pointers; a pointer must not be used once a test has
    // destroyed its object.
    Object* panel = nullptr;
    Button* left = nullptr;
    Button* right = nullptr;
    // Names of the clicked buttons, in the order of the clicks.
    std::vector<std::string> clicks;
};

// TouchScreen stands apart from the gtest base so that the table tests can also make one screen
// per case inside a single test.
class UiTouchScreen : public testing::Test, public TouchScreen {};

TEST_F(UiTouchScreen, TheTopMostControlTakesThePress) {
    EXPECT_EQ(At(150, 200), "Left");   // under the label, which takes no touches
    EXPECT_EQ(At(250, 200), "Right");  // where both are: the later sibling
    // The icon is an image and no control of its own; the press goes to the button it belongs to.
    EXPECT_EQ(At(375, 120), "Right");  // on the icon inside Right
    // The panel has an image but no control, so it ends the search with nothing.
    EXPECT_EQ(At(600, 600), "none");   // on the panel only
    // Right ends at (400, 300): a tenth of a pixel inside still hits, while the edge itself does
    // not.
    EXPECT_EQ(At(399.9f, 299.9f), "Right");
    EXPECT_EQ(At(400, 300), "none");  // the right and bottom edges are outside
}

TEST_F(UiTouchScreen, ControlsThatTakeNoPressesLetThemThrough) {
    struct Case {
        const char* name;
        std::function<void(TouchScreen&)> change;
        // The controls expected at x = 250, where the buttons overlap, and at x = 350, where Right
        // has just the panel under it.
        std::string at250, at350;
    };
    // A control that refuses presses drops out of the search, so Left answers at 250 and nobody at
    // 350. A group does the same for what is below it, so one on the panel silences both buttons.
    // Alpha alone changes no touches, not even at 0.
    const Case cases[] = {
        {"NotInteractable", [](TouchScreen& s) { s.right->interactable = false; }, "Left", "none"},
        // A button switched off is only a picture: it shields what is below like a panel.
        {"ButtonSwitchedOff", [](TouchScreen& s) { s.right->SetEnabled(false); }, "none", "none"},
        {"Inactive", [](TouchScreen& s) { s.right->object().SetActive(false); }, "Left", "none"},
        {"GroupNotInteractable",
         [](TouchScreen& s) { s.right->object().AddComponent<CanvasGroup>().interactable = false; },
         "Left", "none"},
        {"WholeScreenGroup",
         [](TouchScreen& s) { s.panel->AddComponent<CanvasGroup>().interactable = false; }, "none",
         "none"},
        {"GroupAlphaOnly", [](TouchScreen& s) { s.panel->AddComponent<CanvasGroup>().alpha = 0; },
         "Right", "Right"},
    };
    for (const Case& c : cases) {
        // A new screen per case, as the changes are not undone and would carry over into the next
        // one.
        TouchScreen screen;
        c.change(screen);
        EXPECT_EQ(screen.At(250, 200), c.at250) << c.name;
        EXPECT_EQ(screen.At(350, 200), c.at350) << c.name;
    }
}

TEST_F(UiTouchScreen, APanelAboveShieldsWhatIsBelow) {
    // Added to the canvas after the panel, so it is drawn over both buttons.
    auto& dialog = ui.AddAt("Dialog", nullptr, {0, 0}, {1080, 1920});
    dialog.object().AddComponent<UiImage>().color = {0, 0, 0, 0.5f};
    // The dialog has no control, yet its half-clear image still stops the touch on its way down to
    // Left.
    EXPECT_EQ(At(150, 200), "none");
    dialog.object().GetComponent<UiImage>()->raycastTarget =
        false;  // a see-through, touch-through veil
    EXPECT_EQ(At(150, 200), "Left");
}

TEST_F(UiTouchScreen, AnActiveBlockerTakesEveryTouchBelowIt) {
    Object& blocker =
        ui.AddAt("Raycast", nullptr, {0, 0}, {1, 1}).object();  // tiny: size is no matter
    blocker.AddComponent<InputBlocker>();
    // The blocker covers a single pixel at the top-left corner, and this point is far from it.
    EXPECT_EQ(At(150, 200), "none");
    EXPECT_EQ(At(250, 200), "none");
    // Switched off it has no effect, so a blocker can stay on the screen and be raised when
    // needed.
    blocker.SetActive(false);
    EXPECT_EQ(At(150, 200), "Left");
    // Drawn before the buttons, it blocks only what is below it.
    blocker.SetSiblingIndex(0);
    blocker.SetActive(true);
    EXPECT_EQ(At(600, 600), "none");
    // Now a child of the panel, in front of the buttons in the sibling order: it comes above the
    // panel's own image but below Left, which keeps its touches.
    blocker.SetParent(panel, false);
    blocker.SetSiblingIndex(0);
    EXPECT_EQ(At(150, 200), "Left");
}

TEST_F(UiTouchScreen, LaterCanvasesAreOnTop) {
    Object& overlay = ui.scene().CreateObject("Overlay");
    // Neither canvas has had its sort order set here, so the later one counts as being on top. Its
    // cover has no control and swallows the touch.
    auto& canvas = overlay.AddComponent<Canvas>();
    auto& cover = ui.Add("Cover", &overlay, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    cover.object().AddComponent<UiImage>();
    EXPECT_EQ(At(150, 200), "none");
    // A lower sort order beats the order of creation, which puts this whole canvas under the first
    // one.
    canvas.sortOrder = -1;  // now drawn first, under the buttons
    EXPECT_EQ(At(150, 200), "Left");
}

// A pointer script and the clicks it must cause. The scripts end with a frame, because a press,
// move or release is taken by the next frame run and would otherwise go unseen.
struct ClickCase {
    const char* name;
    std::vector<test::PointerStep> script;
    // Button names in click order; empty when the script must cause no click.
    std::vector<std::string> clicks;
};

// Each script starts on a fresh two-button screen, with no pointer down.
class UiClicks : public UiTouchScreen, public testing::WithParamInterface<ClickCase> {};

TEST_P(UiClicks, AClickIsAPressAndAReleaseOnTheSameControl) {
    // The clicks are compared once the whole script has run, so a script checks their number and
    // order, not the frame they came in.
    ui.Play(GetParam().script);
    EXPECT_EQ(clicks, GetParam().clicks);
}

// A press belongs to the control it began on: moving off and back still clicks, while releasing
// elsewhere, or arriving from the panel, does not. Two cases put several events into one frame.
// Down and up together must still click, and the release of Left followed by a press on Right must
// give both clicks in that order.
const ClickCase kClicks[] = {
    {"Tap", {DownAt(150, 200), RunFrames(), UpAt(150, 200), RunFrames()}, {"Left"}},
    {"TapWithinOneFrame", {DownAt(150, 200), UpAt(150, 200), RunFrames()}, {"Left"}},
    {"HeldAWhile", {DownAt(350, 200), RunFrames(30), UpAt(360, 210), RunFrames()}, {"Right"}},
    {"DragOffAndRelease",
     {DownAt(150, 200), RunFrames(), MoveTo(700, 700), RunFrames(), UpAt(700, 700), RunFrames()},
     {}},
    {"DragOffAndBack",
     {DownAt(150, 200), RunFrames(), MoveTo(700, 700), RunFrames(), MoveTo(160, 210), RunFrames(),
      UpAt(160, 210), RunFrames()},
     {"Left"}},
    {"PressOneReleaseOnTheOther",
     {DownAt(150, 200), RunFrames(), MoveTo(350, 200), RunFrames(), UpAt(350, 200), RunFrames()},
     {}},
    {"ReleaseWithoutPress", {UpAt(150, 200), RunFrames()}, {}},
    {"PressOnThePanel",
     {DownAt(700, 700), RunFrames(), MoveTo(150, 200), RunFrames(), UpAt(150, 200), RunFrames()},
     {}},
    {"TwoTaps",
     {DownAt(150, 200), UpAt(150, 200), RunFrames(), DownAt(350, 200), UpAt(350, 200), RunFrames()},
     {"Left", "Right"}},
    {"ReleaseAndPressInOneFrame",
     {DownAt(150, 200), RunFrames(), UpAt(150, 200), DownAt(350, 200), RunFrames(), UpAt(350, 200),
      RunFrames()},
     {"Left", "Right"}},
};

// Names the tests after their scripts, so the names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Scripts, UiClicks, testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTouchScreen, APressIsCancelledWhenTheControlStopsTakingPresses) {
    struct Case {
        const char* name;
        // What happens to the screen between the press and the release.
        std::function<void(TouchScreen&)> meanwhile;
    };
    const Case cases[] = {
        {"NotInteractable", [](TouchScreen& s) { s.left->interactable = false; }},
        {"BlockerRaised",
         [](TouchScreen& s) {
             // Joins the canvas last, so it is above the button already being held.
             s.ui.AddAt("Raycast", nullptr, {0, 0}, {1, 1}).object().AddComponent<InputBlocker>();
         }},
        {"HiddenAndShown",
         [](TouchScreen& s) {
             s.left->object().SetActive(false);
             // The frame lets the system see the button gone. By the release it takes presses
             // again, so the case shows that a cancelled press does not come back.
             s.ui.Frame();
             s.left->object().SetActive(true);
         }},
        {"Destroyed", [](TouchScreen& s) { s.ui.scene().Destroy(s.left->object()); }},
    };
    for (const Case& c : cases) {
        // Made anew for each case, since the changes include destroying the button.
        TouchScreen screen;
        screen.ui.Play({DownAt(150, 200), RunFrames()});
        c.meanwhile(screen);
        // A frame runs between the change and the release, so the press is dropped before the
        // pointer goes up on the very spot where it went down.
        screen.ui.Play({RunFrames(), UpAt(150, 200), RunFrames()});
        EXPECT_TRUE(screen.clicks.empty()) << c.name;
        // The system must also let go of the control, above all in the case where its object is
        // destroyed.
        EXPECT_EQ(screen.ui.ui().heldControl(), nullptr) << c.name;
    }
}

TEST_F(UiTouchScreen, AHeldButtonLooksPressedWhileThePointerIsOverIt) {
    RectTransform& rect = *left->object().GetComponent<RectTransform>();
    ui.Play({DownAt(150, 200), RunFrames()});
    // Pressed means held with the pointer over it, so it changes below while the finger stays
    // down.
    EXPECT_TRUE(left->pressed());
    // Squashed about its pivot (its top-left corner here) by 0.96 x 0.92.
    test::ExpectRectNear(rect.screenRect(), {{100, 100}, {292, 284}});
    // Off the button the squash is undone at once: the rectangle is back to 200 x 200 without a
    // release.
    ui.Play({MoveTo(700, 700), RunFrames()});
    EXPECT_FALSE(left->pressed());
    test::ExpectRectNear(rect.screenRect(), {{100, 100}, {300, 300}});
    // The press still belongs to Left, so coming back restores the look without a new DownAt.
    ui.Play({MoveTo(150, 200), RunFrames()});
    EXPECT_TRUE(left->pressed());
    ui.Play({UpAt(150, 200), RunFrames()});
    EXPECT_FALSE(left->pressed());
    test::ExpectRectNear(rect.screenRect(), {{100, 100}, {300, 300}});
}

TEST_F(UiTouchScreen, HandlersMayChangeTheScreenWhileTheyRun) {
    // A click that hides its own screen and destroys the other button still leaves a sound UI.
    left->onClick.AddListener([this] {
        // Runs inside the click itself, after the listener from the constructor, so both the
        // clicked button's parent and its sibling change while the system is still handling the
        // touch.
        panel->SetActive(false);
        ui.scene().Destroy(right->object());
    });
    // The second frame shows that the system carries on after the change.
    ui.Play({DownAt(150, 200), UpAt(150, 200), RunFrames(), RunFrames()});
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
    // Right was here; had it been left in the search, this would find it.
    EXPECT_EQ(At(350, 200), "none");
}

// Toggles: a group of three on a screen, each reporting its changes.
class UiToggles : public testing::Test {
protected:
    UiToggles() {
        Object& groupObject = ui.AddAt("Group", nullptr, {0, 0}, {1080, 200}).object();
        // The toggles are children of the group's object but do not join it by that: each test
        // calls SetGroup itself, or leaves them free.
        group = &groupObject.AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            Object& cell =
                ui.AddAt("T" + std::to_string(i), &groupObject, {100.0f + 300 * i, 0}, {200, 200})
                    .object();
            cell.AddComponent<UiImage>();
            Object& check = ui.AddAt("Check", &cell, {50, 50}, {100, 100}).object();
            check.AddComponent<UiImage>();
            Toggle& toggle = cell.AddComponent<Toggle>();
            toggle.graphic = ObjectRef(check);
            // Takes i by value, since the listener outlives the loop. The events of all three
            // toggles go into one list, which keeps the order between them.
            toggle.onValueChanged.AddListener([this, i](bool on) {
                events.push_back("T" + std::to_string(i) + (on ? " on" : " off"));
            });
            toggles.push_back(&toggle);
        }
    }
    void Tap(int i) {
        // The middle of cell i: cells start at x = 100 + 300 i and are 200 wide, so toggle 2 is
        // tapped at (800, 100). Press and release fall in one frame.
        ui.Play({DownAt(200.0f + 300 * i, 100), UpAt(200.0f + 300 * i, 100), RunFrames()});
    }
    // Hands over the events so far and empties the list, so the next check covers just what came
    // after this one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    test::UiFixture ui;
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
};

TEST_F(UiToggles, AClickFlipsATogglePastOnlyOnAChange) {
    Toggle& t = *toggles[0];
    Tap(0);
    EXPECT_TRUE(t.isOn());
    Tap(0);
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(Take(), (std::vector<std::string>{"T0 on", "T0 off"}));
    t.SetIsOn(false);  // no change: nobody is told
    // Changes the state and the graphic but tells no listener, unlike SetIsOn.
    t.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(Take().empty());
    // The graphic is shown exactly while on.
    EXPECT_TRUE(t.graphic->activeSelf());
    t.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t.graphic->activeSelf());
}

TEST_F(UiToggles, AGroupKeepsAtMostOneOn) {
    for (Toggle* toggle : toggles)
        toggle->SetGroup(group);
    Tap(0);
    Tap(2);
    // The toggle that was on goes off, and says so, before the new one reports.
    EXPECT_EQ(Take(), (std::vector<std::string>{"T0 on", "T0 off", "T2 on"}));
    EXPECT_EQ(group->ActiveToggle(), toggles[2]);
    // The one that is on stays on: by a click or by code.
    Tap(2);
    // Refused, as it would leave the group with none on. Nothing changes, so nobody is told.
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(Take().empty());
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"T2 off", "T1 on"}));
    // The graphic follows as well when the group, and not a click, turns a toggle off.
    EXPECT_FALSE(toggles[2]->graphic->activeSelf());
}

TEST_F(UiToggles, AGroupMayAllowNone) {
    // Lifts the rule that one must stay on: the second tap on the same toggle now leaves none, and
    // ActiveToggle() is null.
    group->allowSwitchOff = true;
    for (Toggle* toggle : toggles)
        toggle->SetGroup(group);
    Tap(1);
    Tap(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"T1 on", "T1 off"}));
    EXPECT_EQ(group->ActiveToggle(), nullptr);
}

TEST_F(UiToggles, JoiningWhileAnotherIsOnTurnsTheNewcomerOff) {
    // Both can be on here because neither has joined a group yet.
    toggles[0]->SetIsOnWithoutNotify(true);
    toggles[1]->SetIsOnWithoutNotify(true);
    toggles[0]->SetGroup(group);
    // The group already has T0 on, so the one that joins gives way, and its listeners hear of it.
    toggles[1]->SetGroup(group);
    EXPECT_TRUE(toggles[0]->isOn());
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(Take(), std::vector<std::string>{"T1 off"});
    toggles[2]->SetIsOnWithoutNotify(true);
    // The same rule without the event: T2 goes off and the list stays empty.
    toggles[2]->SetGroupWithoutNotify(Ref<ToggleGroup>(group));
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_TRUE(Take().empty());
}

TEST_F(UiToggles, LeavingAndLosingTheGroup) {
    for (Toggle* toggle : toggles)
        toggle->SetGroup(group);
    // Turned on first, so that going off two lines below is possible through leaving alone.
    toggles[0]->SetIsOn(true);
    toggles[0]->SetGroup(nullptr);  // free again: can go off
    toggles[0]->SetIsOn(false);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(group->toggles().size(), 2u);
    // Destroys the group component alone, not its object. The toggles must drop their link to it,
    // and the group pointer is not used after this.
    ui.scene().Destroy(*group);
    ui.Frame();
    EXPECT_EQ(toggles[1]->group(), nullptr);
    toggles[1]->SetIsOn(true);
    // Would have turned T1 off in a group; now both stay on together.
    toggles[2]->SetIsOn(true);
    EXPECT_TRUE(toggles[1]->isOn());  // no group, no rule
}

// A slider whose track spans x 140..940 (800 wide) with a fill and a handle inside.
class UiSlider : public testing::Test {
protected:
    UiSlider() {
        // Spans x 100 to 980; the track inside is stretched to it and 80 narrower, 40 at each end.
        Object& sliderObject = ui.AddAt("Slider", nullptr, {100, 500}, {880, 60}).object();
        sliderObject.AddComponent<UiImage>();
        Object& track =
            ui.Add("Track", &sliderObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, 0}).object();
        // Starts without width at the track's left edge, at its full height; the slider then
        // widens it to the value.
        fill = &ui.Add("Fill", &track, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
        fill->object().AddComponent<UiImage>();
        // 40 wide with its pivot in the middle, so its centre and not its edge marks the value.
        handle = &ui.Add("Handle", &track, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
        handle->object().AddComponent<UiImage>();
        slider = &sliderObject.AddComponent<Slider>();
        slider->fillRect = Ref<RectTransform>(fill);
        slider->handleRect = Ref<RectTransform>(handle);
        // Collects each reported value in order, so a repeated or missing report shows.
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
    test::UiFixture ui;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
};

TEST_F(UiSlider, PressingAndDraggingSetsTheValue) {
    // (340 - 140) / 800 = 0.25. The press alone sets the value, before any drag.
    ui.Play({DownAt(340, 530), RunFrames()});  // a quarter along the track
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    ui.Play({MoveTo(740, 530), RunFrames()});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // Both x and y are off the slider, which shows that the drag goes on after the pointer leaves
    // it.
    ui.Play({MoveTo(2000, 900), RunFrames()});  // far off: kept to the end
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // Holding still and letting go at the same place report nothing more, so three values are
    // expected.
    ui.Play({RunFrames(3), UpAt(2000, 900), RunFrames()});
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    // The fill reaches the value and the handle sits on it.
    test::ExpectRectNear(fill->screenRect(), {{140, 500}, {940, 560}});
    EXPECT_NEAR(handle->screenRect().centre().x, 940, 1e-3f);
}

TEST_F(UiSlider, ValuesFromCodeAreKeptInRange) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);  // no change, no call
    // Limited to 0 before it is stored and reported, so the list below holds 0 and not -3.
    slider->SetValue(-3);
    // Moves the slider without a report, which is why 0.4 is missing from the list.
    slider->SetValueWithoutNotify(0.4f);
    EXPECT_EQ(values, (std::vector<float>{0.5f, 0.0f}));
    // No frame has run since the value changed, so the layout is updated by hand before the
    // rectangles are read. At 0.4 the fill ends at 140 + 0.4 x 800 = 460.
    ui.ui().UpdateLayout();
    test::ExpectRectNear(fill->screenRect(), {{140, 500}, {460, 560}});
    EXPECT_NEAR(handle->screenRect().centre().x, 460, 1e-3f);

    test_support::LogCapture log;
    // Not a number cannot be brought into range, so it is refused: 0.4 stays and one warning is
    // logged.
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    EXPECT_EQ(log.Warnings("not a number"), 1);
}

TEST_F(UiSlider, ANonInteractableSliderDoesNotMove) {
    slider->interactable = false;
    // The same press and drag that give 0.25 and 0.75 above; here they must leave the value at 0
    // and report nothing.
    ui.Play({DownAt(340, 530), RunFrames(), MoveTo(740, 530), RunFrames(), UpAt(740, 530),
             RunFrames()});
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace engine
