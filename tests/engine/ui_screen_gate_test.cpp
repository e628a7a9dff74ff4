// Screens and presses: a press belongs to the showing of the screen it began on, so a release
// after that screen went away (or came back, or shut again) clicks nothing, neither on it nor on
// the screen now under the finger; and a screen's controls take presses only once its group has
// opened, a touch before that reaching nothing below either.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "tests/engine/ui_fixture.h"

namespace engine {
namespace {

using test::DownAt;
using test::RunFrames;
using test::UpAt;

// Two full-screen screens, each a group with one button at the same place; Front is drawn over
// Back, and starts hidden.
struct TwoScreens {
    TwoScreens() {
        for (const char* name : {"Back", "Front"}) {
            Object& screen =
                ui.Add(name, nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).object();
            CanvasGroup& group = screen.AddComponent<CanvasGroup>();
            Button& button =
                ui.AddButton(std::string(name) + "Button", &screen, {100, 100}, {300, 200});
            button.onClick.AddListener([this, name] { clicks.push_back(name); });
            (std::string(name) == "Back" ? back : front) = {&screen, &group, &button};
        }
        front.screen->SetActive(false);
    }
    struct Screen {
        Object* screen = nullptr;
        CanvasGroup* group = nullptr;
        Button* button = nullptr;
    };
    // Press, the change, a frame, release: what clicked.
    std::vector<std::string> PressChangeRelease(const std::function<void()>& change) {
        ui.Play({DownAt(200, 200), RunFrames()});
        change();
        ui.Play({RunFrames(), UpAt(200, 200), RunFrames()});
        return clicks;
    }

    test::UiFixture ui;
    Screen back, front;
    std::vector<std::string> clicks;
};

TEST(UiScreenPresses, AReleaseClicksOnlyOnTheScreenShowingThatTookThePress) {
    struct Case {
        const char* name;
        std::function<void(TwoScreens&)> change;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {
        {"NothingChanges", [](TwoScreens&) {}, {"Back"}},
        {"TheScreenOpensAgainLate", [](TwoScreens& s) { s.back.group->Open(); }, {"Back"}},
        {"NextScreenComesUpUnderTheFinger",
         [](TwoScreens& s) {
             s.back.screen->SetActive(false);
             s.front.screen->SetActive(true);
         },
         {}},
        {"NextScreenComesUpOverIt", [](TwoScreens& s) { s.front.screen->SetActive(true); }, {}},
        // Gone and back within the frame: the same objects, another showing.
        {"TheScreenIsShownAgain",
         [](TwoScreens& s) {
             s.back.screen->SetActive(false);
             s.back.screen->SetActive(true);
         },
         {}},
        {"TheButtonIsShownAgain",
         [](TwoScreens& s) {
             s.back.button->object().SetActive(false);
             s.back.button->object().SetActive(true);
         },
         {}},
        {"TheScreenShutsAndOpensAgain",
         [](TwoScreens& s) {
             s.back.group->Close();
             s.back.group->Open();
         },
         {}},
        {"TheScreenStartsOpeningAgain", [](TwoScreens& s) { s.back.group->OpenAfter(0.02f); }, {}},
    };
    for (const Case& c : cases) {
        TwoScreens screens;
        EXPECT_EQ(screens.PressChangeRelease([&] { c.change(screens); }), c.clicks) << c.name;
        EXPECT_EQ(screens.ui.ui().heldControl(), nullptr) << c.name;
        // The next press is a press of its own.
        screens.clicks.clear();
        screens.ui.Play({DownAt(200, 200), RunFrames(), UpAt(200, 200), RunFrames()});
        EXPECT_EQ(screens.clicks.size(), 1u) << c.name;
    }
}

class UiScreenGate : public testing::Test, public TwoScreens {
protected:
    void Tap() { ui.Play({DownAt(200, 200), RunFrames(), UpAt(200, 200), RunFrames()}); }
    std::string At() {
        ui.ui().UpdateLayout();
        Selectable* control = ui.ui().ControlAt({200, 200});
        return control ? control->object().name() : "none";
    }
};

TEST_F(UiScreenGate, AScreenTakesPressesOnceItsOpeningIsOver) {
    front.group->openingSeconds = 0.25f;
    front.screen->SetActive(true);
    // 15 frames (0.25 s) into its opening: the touch goes to nobody, not to the screen below.
    for (int frame = 0; frame < 6; ++frame) {
        Tap();
        EXPECT_EQ(At(), "none");
    }
    ui.Frame(3);
    EXPECT_TRUE(clicks.empty());
    Tap();
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
    // Shown again, it opens again.
    front.screen->SetActive(false);
    front.screen->SetActive(true);
    EXPECT_EQ(At(), "none");
}

TEST_F(UiScreenGate, APressFromBeforeTheOpeningNeverClicks) {
    front.group->openingSeconds = 0.1f;
    front.screen->SetActive(true);
    ui.Play({DownAt(200, 200), RunFrames(20), UpAt(200, 200), RunFrames()});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(ui.ui().heldControl(), nullptr);
}

TEST_F(UiScreenGate, AShutScreenWaitsForItsOpening) {
    back.group->Close();
    ui.Frame(60);
    EXPECT_EQ(At(), "none");
    back.group->OpenAfter(0.1f);
    EXPECT_EQ(At(), "none");
    ui.Frame(7);
    EXPECT_EQ(At(), "BackButton");
    back.group->Close();
    EXPECT_EQ(At(), "none");
    back.group->Open();
    EXPECT_EQ(At(), "BackButton");
}

TEST_F(UiScreenGate, AnOpeningScreenIsNotDrawnDimmed) {
    // The button's image is the last quad drawn; white unless tinted.
    auto buttonRed = [this] { return ui.ui().BuildDrawList().vertices().back().color[0]; };
    back.group->Close();
    EXPECT_EQ(buttonRed(), 255);
    back.button->interactable = false;
    EXPECT_LT(buttonRed(), 200);
}

}  // namespace
}  // namespace engine
