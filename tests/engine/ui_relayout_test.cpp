// The UI keeps its layout between frames and lays out again only when something it reads has
// changed. Whatever the change, a frame must leave exactly what a layout from scratch gives:
// the same rectangles, the same touch targets, the same draw list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/slider.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

// A screen (a group) with a panel holding a button with a caption, a slider with a fill, a
// safe-area strip, and a second canvas overlapping the first.
struct Screen {
    // The pointers below refer into this fixture's scene and own nothing. Once a change destroys
    // an object, as "Destroyed" does with the caption, its pointer must not be used again.
    test::UiFixture ui;
    CanvasGroup* group = nullptr;
    RectTransform* panel = nullptr;
    Button* button = nullptr;
    Label* caption = nullptr;
    Slider* slider = nullptr;
    RectTransform* strip = nullptr;
    Canvas* overlay = nullptr;
    // Read by Take() in a fixed order, so two snapshots compare entry by entry. The caption's
    // rectangle is left out because one of the changes destroys it, and reading it afterwards
    // would touch a dead object.
    std::vector<RectTransform*> rects;

    Screen() {
        RectTransform& screen = ui.AddAt("Screen", nullptr, {0, 0}, {1080, 1920});
        group = &screen.object().AddComponent<CanvasGroup>();
        panel = &ui.AddAt("Panel", &screen.object(), {100, 200}, {800, 600});
        panel->object().AddComponent<UiImage>();
        button = &ui.AddButton("Button", &panel->object(), {50, 50}, {300, 120});
        caption =
            &ui.Add("Caption", &button->object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                 .object()
                 .AddComponent<Label>();
        caption->text = "PLAY";
        RectTransform& track = ui.AddAt("Slider", &screen.object(), {100, 1000}, {800, 60});
        track.object().AddComponent<UiImage>();
        slider = &track.object().AddComponent<Slider>();
        RectTransform& fill =
            ui.Add("Fill", &track.object(), {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0});
        fill.object().AddComponent<UiImage>();
        slider->fillRect = Ref<RectTransform>(&fill);
        // Must differ from the 0.8 that "SliderValue" sets, or that change would have nothing to
        // show.
        slider->SetValue(0.25f);
        strip = &ui.AddAt("Strip", &screen.object(), {0, 0}, {1080, 50});
        strip->object().AddComponent<SafeArea>();
        Object& top = ui.scene().CreateObject("Overlay");
        overlay = &top.AddComponent<Canvas>();
        // Spans x 600 to 800 and y 200 to 400: inside the panel, so the two canvases overlap, but
        // clear of the button (x 150 to 450) that the touches aim at.
        RectTransform& cover = ui.AddAt("Cover", &top, {600, 200}, {200, 200});
        cover.object().AddComponent<UiImage>().color = {1, 0, 0, 1};
        rects = {&screen, panel, button->object().GetComponent<RectTransform>(), &track, &fill,
                 strip,   &cover};
        // Gets the first layout out of the way, so that a later difference comes from the change
        // under test.
        ui.Frame(2);
    }
};

// What a frame leaves for the rest of the game to see.
struct Snapshot {
    std::vector<UiRect> rects;
    std::vector<Selectable*> controls;
    std::vector<uint8_t> vertices;
    // Only the number of batches is compared; what each one holds is not.
    size_t batches = 0;
};

// The caller's draw list call is evaluated before this body runs, so the rectangles and controls
// read here are the ones in force after that call.
Snapshot Take(Screen& s, const UiDrawList& list) {
    Snapshot shot;
    for (RectTransform* rt : s.rects)
        shot.rects.push_back(rt->screenRect());
    // Samples touch targets every 50 units: 22 columns (25 to 1075) by 38 rows (25 to 1875). The
    // slider, 60 high from y 1000, is caught by the row at 1025; a target thinner than 50 could
    // fall between samples. Points without a control are stored as null and compared too.
    for (float y = 25; y < 1920; y += 50) {
        for (float x = 25; x < 1080; x += 50)
            shot.controls.push_back(s.ui.ui().ControlAt({x, y}));
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(list.vertices().data());
    // Copied as raw bytes, so the snapshot outlives later frames and even the last bit of a float
    // counts.
    shot.vertices.assign(bytes, bytes + list.vertices().size() * sizeof(UiVertex));
    shot.batches = list.batches().size();
    return shot;
}

// Controls are compared by address, so both snapshots must come from the same Screen.
bool Same(const Snapshot& a, const Snapshot& b) {
    return a.rects == b.rects && a.controls == b.controls && a.vertices == b.vertices &&
           a.batches == b.batches;
}

struct Change {
    // Becomes the suffix of the test's name, so gtest needs it unique within the suite and made of
    // letters, digits and underscores.
    const char* name;
    std::function<void(Screen&)> apply;
};

class UiRelayout : public testing::TestWithParam<Change> {};

// Takes what the frame left before asking for a full build. The other way round, the rectangles
// and controls in `framed` would already be the build's, and the comparison would prove nothing.
TEST_P(UiRelayout, AFrameAfterAChangeMatchesALayoutFromScratch) {
    Screen s;
    const Snapshot before = Take(s, s.ui.ui().BuildDrawList());
    GetParam().apply(s);
    s.ui.Frame();
    const Snapshot framed = Take(s, s.ui.ui().FrameDrawList());
    const Snapshot fresh = Take(s, s.ui.ui().BuildDrawList());
    // Guards the check below: a change without visible effect would let a stale layout pass as
    // correct.
    EXPECT_FALSE(Same(before, fresh)) << "the change should show";
    EXPECT_TRUE(Same(framed, fresh));
}

// The same changes on a screen that has stood still for frames after something outside the UI
// changed the scene: the frame compares only values then, and must still see every change.
TEST_P(UiRelayout, AFrameAfterAChangeOnASettledScreenMatchesALayoutFromScratch) {
    Screen s;
    Object& prop = s.ui.scene().CreateObject("Prop");
    s.ui.Frame();
    // The change outside the UI: the prop hangs under no canvas, so it alters the scene but
    // nothing that is drawn.
    prop.SetActive(false);
    s.ui.Frame(3);
    const Snapshot before = Take(s, s.ui.ui().BuildDrawList());
    // Puts an ordinary frame between the full build above and the change, so the change does not
    // follow directly on a build.
    s.ui.Frame();
    GetParam().apply(s);
    s.ui.Frame();
    const Snapshot framed = Take(s, s.ui.ui().FrameDrawList());
    const Snapshot fresh = Take(s, s.ui.ui().BuildDrawList());
    EXPECT_FALSE(Same(before, fresh)) << "the change should show";
    EXPECT_TRUE(Same(framed, fresh));
}

// Takes the field as a pointer to member, so one helper serves every glm::vec2 field of the panel.
void Move(Screen& s, glm::vec2 RectTransform::*field, glm::vec2 value) {
    s.panel->*field = value;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiRelayout,
    testing::Values(
        Change{"Position",
               [](Screen& s) {
                   Move(s, &RectTransform::anchoredPosition, {140, 260});
               }},
        Change{"Anchors",
               [](Screen& s) {
                   Move(s, &RectTransform::anchorMax, {0.5f, 0.2f});
               }},
        Change{"Pivot",
               [](Screen& s) {
                   // Position and size keep their numbers here; the rectangle moves only because
                   // they are now measured from another point.
                   Move(s, &RectTransform::pivot, {0.5f, 0.5f});
               }},
        Change{"Size",
               [](Screen& s) {
                   Move(s, &RectTransform::sizeDelta, {500, 300});
               }},
        Change{"Scale",
               [](Screen& s) {
                   // Different factors for width and height, so mixing up the axes would show.
                   s.panel->transform().SetLocalScale({0.5f, 2, 1});
               }},
        Change{"Hidden", [](Screen& s) { s.panel->object().SetActive(false); }},
        Change{"ImageOff",
               [](Screen& s) { s.panel->object().GetComponent<UiImage>()->SetEnabled(false); }},
        Change{
            "NoTouches",
            [](Screen& s) { s.button->object().GetComponent<UiImage>()->raycastTarget = false; }},
        Change{"Destroyed", [](Screen& s) { s.ui.scene().Destroy(s.caption->object()); }},
        Change{"Reordered", [](Screen& s) { s.panel->object().SetSiblingIndex(3); }},
        Change{"Reparented",
               [](Screen& s) { s.button->object().SetParent(&s.ui.canvasObject(), false); }},
        Change{"Added",
               [](Screen& s) {
                   // The new rectangle is not in `rects`, so it shows through the vertices its
                   // image adds.
                   s.ui.AddAt("New", &s.panel->object(), {0, 0}, {80, 80})
                       .object()
                       .AddComponent<UiImage>();
               }},
        Change{"GroupAlpha", [](Screen& s) { s.group->alpha = 0.5f; }},
        Change{"GroupOff", [](Screen& s) { s.group->interactable = false; }},
        Change{"GroupShut", [](Screen& s) { s.group->Close(); }},
        Change{"ButtonOff", [](Screen& s) { s.button->interactable = false; }},
        Change{"PressedLook", [](Screen& s) { s.ui.engine().input().TouchBegan(0, 300, 350); }},
        Change{"SliderValue", [](Screen& s) { s.slider->SetValue(0.8f); }},
        Change{"CanvasOrder", [](Screen& s) { s.ui.canvas().sortOrder = 5; }},
        Change{"CanvasMatch",
               [](Screen& s) {
                   // Half of the 1080 by 1920 the screen object covers, in both directions.
                   s.ui.canvas().referenceResolution = {540, 960};
               }},
        Change{"CanvasOff", [](Screen& s) { s.overlay->SetEnabled(false); }},
        Change{"ScreenSize", [](Screen& s) { s.ui.platform().RequestResolution(720, 1280); }},
        Change{"SafeArea",
               [](Screen& s) {
                   // The strip has neither image nor control, so its entry in `rects` is what
                   // reveals this change.
                   s.ui.platform().SetSafeAreaInsets({0, 120, 0, 80});
               }}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// Values a control's looks read only in one state: changed while the button is held, or while
// it is switched off, they must show in the next frame as well.
struct StateChange {
    const char* name;
    // Brings the screen into the state in which the changed value is read; empty when the change
    // needs none.
    std::function<void(Screen&)> enter;
    std::function<void(Screen&)> apply;
};

class UiRelayoutInState : public testing::TestWithParam<StateChange> {};

// A frame runs between `enter` and the first snapshot, so `before` already has the pressed or
// disabled look and only `apply` can account for a difference.
TEST_P(UiRelayoutInState, AFrameAfterAChangeMatchesALayoutFromScratch) {
    Screen s;
    GetParam().enter(s);
    s.ui.Frame();
    const Snapshot before = Take(s, s.ui.ui().BuildDrawList());
    GetParam().apply(s);
    s.ui.Frame();
    const Snapshot framed = Take(s, s.ui.ui().FrameDrawList());
    const Snapshot fresh = Take(s, s.ui.ui().BuildDrawList());
    EXPECT_FALSE(Same(before, fresh)) << "the change should show";
    EXPECT_TRUE(Same(framed, fresh));
}

// Lands on the button, which spans 150 to 450 by 250 to 370. The touch is never ended, so the
// button stays held through the frames that follow.
void Hold(Screen& s) {
    s.ui.engine().input().TouchBegan(0, 300, 350);
}

void SwitchOff(Screen& s) {
    s.button->interactable = false;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UiRelayoutInState,
    testing::Values(StateChange{"PressedScale", Hold,
                                [](Screen& s) {
                                    s.button->pressedScale = {0.5f, 0.8f};
                                }},
                    StateChange{"PressedTint", Hold,
                                [](Screen& s) {
                                    s.button->pressedTint = {1, 0.5f, 0.5f, 1};
                                }},
                    StateChange{"DisabledTint", SwitchOff,
                                [](Screen& s) {
                                    s.button->disabledTint = {0.2f, 0.2f, 0.2f, 1};
                                }},
                    StateChange{"ScaleHeightOnly", [](Screen&) {},
                                [](Screen& s) {
                                    // Keeps x and z as they are, so a comparison that skipped the
                                    // height would miss the change.
                                    s.panel->transform().SetLocalScale(
                                        {s.panel->transform().localScale().x, 0.5f,
                                         s.panel->transform().localScale().z});
                                }},
                    StateChange{"PositionDownOnly", [](Screen&) {},
                                [](Screen& s) { s.panel->anchoredPosition.y += 30; }}),
    [](const testing::TestParamInfo<StateChange>& info) { return std::string(info.param.name); });

// Only time passes between the two checks: no value is set, so a kept layout that waited for a
// changed value would go on refusing the press.
TEST(UiKeptLayout, AScreenOpeningWithTimeTakesPressesWithoutOtherChanges) {
    Screen s;
    s.group->OpenAfter(0.1f);
    s.ui.Frame();
    const glm::vec2 onButton(300, 350);
    EXPECT_EQ(s.ui.ui().ControlAt(onButton), nullptr);
    s.ui.Frame(10);  // a sixth of a second: open, though nothing was touched
    EXPECT_EQ(s.ui.ui().ControlAt(onButton), s.button);
}

// Off and on again with no frame between leaves the enabled flag as it was, so comparing that flag
// alone would see nothing. The placement must be dropped at once and made again by the next frame.
TEST(UiKeptLayout, ARectTransformEnabledAgainIsPlacedAgain) {
    Screen s;
    s.panel->SetEnabled(false);
    s.panel->SetEnabled(true);
    EXPECT_FALSE(s.panel->laidOut());
    s.ui.Frame();
    EXPECT_TRUE(s.panel->laidOut());
}

}  // namespace
}  // namespace engine
