// Screens from data files: a screen template with every kind of control, bound operations that
// run when they are clicked or changed, and the mistakes a template can make, refused at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/builtin_types.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/template.h"
#include "engine/scene/operations.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using test::DownAt;
using test::RunFrames;
using test::UpAt;

// What the screen's bound operations were called with, in order.
std::vector<std::string> gDataCalls;

// Stands in for game code that data files can call. Record puts its object's name first so a test
// can tell which recorder was reached, and prints the count as a number to show that the text
// argument from the data became an int.
class ClickRecorder : public Component {
public:
    ENGINE_COMPONENT(ClickRecorder, Component)
    void Record(std::string what, int count) {
        gDataCalls.push_back(object().name() + ": " + what + " " + std::to_string(count));
    }
    void Flag(bool on) { gDataCalls.push_back(on ? "flag on" : "flag off"); }
};

// Templates refer to component types and operations by name, so the registration has to come
// before the first load. It runs once per suite using this fixture, the derived one included, so a
// full run registers the same names more than once.
class UiData : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterEngineTypes();
        ComponentRegistry::Global().Register<ClickRecorder>("ClickRecorder");
        Operations::Global().RegisterMethod("UiTest.Record", &ClickRecorder::Record);
        Operations::Global().RegisterMethod("UiTest.Flag", &ClickRecorder::Flag);
    }
    // The call list is a global that outlives each test, so it is emptied before the next one
    // starts.
    void SetUp() override { gDataCalls.clear(); }

    // Loads through the fixture's own resources and places the screen under its canvas. One frame
    // runs before it returns, so callers read rects and draw data from a frame that had the screen
    // in it. A failed load gives null, which callers must check.
    Object* Show(const char* path) {
        auto screen = ui.engine().resources().Load<Template>(path);
        EXPECT_TRUE(screen) << path;
        if (!screen) return nullptr;
        Object* root = screen->Instantiate(ui.scene(), &ui.canvasObject());
        ui.Frame();
        return root;
    }
    // Takes the first component of type T whose object has the name. A missing name is recorded as
    // a failure, but a reference must still be returned, so another T under the root is used and
    // the test goes on.
    template <class T>
    T& Find(Object& root, const std::string& name) {
        for (T* found : root.GetComponentsInChildren<T>(true)) {
            if (found->object().name() == name) return *found;
        }
        ADD_FAILURE() << "no " << name;
        return *root.GetComponentInChildren<T>(true);
    }

    test::UiFixture ui{1170, 2532};
};

TEST_F(UiData, AScreenTemplateBuildsItsControls) {
    // The bottom inset sets the safe area's lower edge at 2532 - 102 = 2430.
    ui.platform().SetSafeAreaInsets({0, 141, 0, 102});
    Object* screen = Show("Prefabs/UI/TestScreen");
    ASSERT_TRUE(screen);
    // Template units are for a width of 1080, so lengths grow by about 1.083 on this screen.
    // Play's 600 x 180 becomes 650 x 195, reaching from x = 260 to 910 and from y = 2018.3 to
    // 2213.3, with y growing downwards.
    const float s = 1170.0f / 1080;
    // Play: 600 x 180, its top 200 above the safe area's bottom edge (2430), centred.
    auto& play = Find<RectTransform>(*screen, "Play");
    test::ExpectRectNear(play.screenRect(), {{585 - 300 * s, 2430 - 200 * s - 180 * s},
                                             {585 + 300 * s, 2430 - 200 * s}});
    auto& caption = Find<Label>(*screen, "Caption");
    EXPECT_EQ(caption.text, "PLAY <sprite=0>");
    EXPECT_TRUE(caption.bold);
    EXPECT_EQ(caption.horizontal, HorizontalAlign::Center);
    EXPECT_EQ(caption.outlineColor, glm::vec4(0, 0.3f, 0.1f, 1));
    EXPECT_FLOAT_EQ(screen->GetComponent<CanvasGroup>()->alpha, 0.8f);

    auto& sound = Find<Toggle>(*screen, "Sound");
    EXPECT_TRUE(sound.isOn());
    // The reference to the group must have been resolved at load; the assert stops the test before
    // the next line would follow a null one.
    ASSERT_TRUE(sound.group());
    EXPECT_TRUE(sound.group()->allowSwitchOff);
    EXPECT_TRUE(sound.graphic->activeSelf());

    auto& bar = Find<Slider>(*screen, "Bar");
    EXPECT_FLOAT_EQ(bar.value(), 0.25f);
    auto& fill = Find<RectTransform>(*screen, "Fill");
    // The track is 80 units narrower than the screen: (1170 - 86.67) * 0.25 is about 270.8 pixels.
    EXPECT_NEAR(fill.screenRect().size().x, (1170 - 80 * s) * 0.25f, 0.01f);
    auto& fillImage = Find<UiImage>(*screen, "Fill");
    EXPECT_EQ(fillImage.fillMode(), UiFillMode::RadialBottomCounterClockwise);
    // Images, sprites and text of the whole screen must share a single batch.
    EXPECT_EQ(ui.ui().drawList().batches().size(), 1u);
}

TEST_F(UiData, BoundOperationsRunWhenControlsAreUsed) {
    Object* screen = Show("Prefabs/UI/TestScreen");
    ASSERT_TRUE(screen);
    const glm::vec2 play = Find<RectTransform>(*screen, "Play").screenRect().centre();
    // Press and release fall on the same point with a frame between them, which makes a click; the
    // button's two bound calls then run in list order.
    ui.Play({DownAt(play.x, play.y), RunFrames(), UpAt(play.x, play.y), RunFrames()});
    // The first call on the screen's recorder, the second on the first recorder in the scene.
    EXPECT_EQ(gDataCalls, (std::vector<std::string>{"TestScreen: play 1", "TestScreen: any 2"}));

    gDataCalls.clear();
    const glm::vec2 sound = Find<RectTransform>(*screen, "Sound").screenRect().centre();
    // The toggle starts on, so the first click reports off and the second on. Going off is
    // possible because its group allows having no toggle on.
    ui.Play({DownAt(sound.x, sound.y), UpAt(sound.x, sound.y), RunFrames()});
    ui.Play({DownAt(sound.x, sound.y), UpAt(sound.x, sound.y), RunFrames()});
    EXPECT_EQ(gDataCalls, (std::vector<std::string>{"flag off", "flag on"}));
}

TEST_F(UiData, ABoundCallThatCannotRunIsReported) {
    Object* screen = Show("Prefabs/UI/TestScreen");
    ASSERT_TRUE(screen);
    Button& play = Find<Button>(*screen, "Play");
    // Begun after the screen is shown, so that messages from loading are not counted.
    test_support::LogCapture log;
    // Three arguments for a method that takes two, yet the warning expected for this call is the
    // one about its lost target.
    play.onClick.calls[0].args = {"too", "many", "args"};
    // This recorder serves both calls: the first names it and the second finds it by searching the
    // scene. With it gone, each call fails for its own reason and so logs a different text.
    ui.scene().Destroy(*screen->GetComponent<ClickRecorder>());
    ui.Frame();
    play.onClick.calls[1].args = {"x", "1"};
    play.onClick.Invoke(ui.scene());
    EXPECT_EQ(log.Warnings("UiTest.Record not called: its target is gone"), 1);
    EXPECT_EQ(log.Warnings("no target of the right type"), 1);
    EXPECT_TRUE(gDataCalls.empty());
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The problem is a fragment looked for inside the logged message, not the whole text.
struct BadFieldCase {
    const char* name;
    const char* component;  // one component on the template's root, and its fields
    const char* problem;
};

// Inherits the registrations too; without them the cases that use UiTest operations would fail for
// an unknown operation instead of the mistake they are about.
class UiBadTemplate : public UiData, public testing::WithParamInterface<BadFieldCase> {};

TEST_P(UiBadTemplate, IsRefusedWithOneWarning) {
    test_support::TempFolder folder;
    // The case's component is placed ahead of a valid ToggleGroup with the id "group", which gives
    // references something real to name.
    folder.Write("Bad.json", std::string(R"({"name": "Bad", "components": [)") +
                                 GetParam().component +
                                 R"(, {"type": "ToggleGroup", "id": "group"}]})");
    Resources resources(folder.path());
    // A second root beside the temporary folder, since some cases name assets by path, such as
    // Fonts/Rounded.
    resources.AddRoot(ROLLKICK_GENERATED_ASSETS_DIR);
    test_support::LogCapture log;
    EXPECT_FALSE(resources.Load<Template>("Bad"));
    // Exactly one message is wanted, and the assert also guards the indexing on the next line.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find(GetParam().problem), std::string::npos) << log.messages[0];
}

// Each row is well-formed JSON with a single mistake, so the message can be tied to it. In
// "GroupIsNotAGroup" the id "me" does exist, but it belongs to the Toggle itself, so the lookup
// succeeds and the type check refuses it.
const BadFieldCase kBadFields[] = {
    {"AnchorNotAPair", R"({"type": "RectTransform", "fields": {"anchorMin": [0]}})",
     "anchorMin: expected an array of 2 numbers"},
    {"AlignmentMisspelt", R"({"type": "Label", "fields": {"horizontal": "centre"}})",
     R"(expected one of "left", "center", "right")"},
    {"FillMethodAsNumber", R"({"type": "Image", "fields": {"fillMethod": 2}})",
     R"(expected one of "none", "horizontal")"},
    {"UnknownShape", R"({"type": "Image", "fields": {"shape": "oval"}})", R"("rect", "circle")"},
    {"ColourByName", R"({"type": "Image", "fields": {"color": "red"}})",
     "expected an array of 3 or 4 numbers"},
    {"UnknownField", R"({"type": "Image", "fields": {"sprites": "UI/Sprites"}})",
     "Image has no field 'sprites'"},
    {"ClickNotAList", R"({"type": "Button", "fields": {"onClick": {}}})",
     "expected a list of operation calls"},
    {"CallWithoutOperation", R"({"type": "Button", "fields": {"onClick": [{"args": []}]}})",
     "[0]: needs an \"operation\" name"},
    {"UnknownOperation",
     R"({"type": "Button", "fields": {"onClick": [{"operation": "Nope.Nothing"}]}})",
     "no operation named 'Nope.Nothing'"},
    {"TargetMissing",
     R"({"type": "Button", "fields": {"onClick": [{"operation": "UiTest.Flag", "target": {"component": "ghost"}}]}})",
     "no component with id 'ghost'"},
    {"TargetNotAComponent",
     R"({"type": "Button", "fields": {"onClick": [{"operation": "UiTest.Flag", "target": "group"}]}})",
     "\"target\": expected {\"component\": \"<id>\"} or null"},
    {"ArgumentNotText",
     R"({"type": "Button", "fields": {"onClick": [{"operation": "UiTest.Record", "args": ["a", 1]}]}})",
     "\"args\" must be a list of texts"},
    {"CallKeyMisspelt",
     R"({"type": "Button", "fields": {"onClick": [{"operation": "UiTest.Flag", "arguments": []}]}})",
     "unknown key 'arguments'"},
    {"ToggleStateNotABool", R"({"type": "Toggle", "fields": {"isOn": "yes"}})",
     "isOn: expected true or false"},
    {"GroupIsNotAGroup",
     R"({"type": "Toggle", "id": "me", "fields": {"group": {"component": "me"}}})",
     "refers to a Toggle, which this field cannot hold"},
    {"SliderValueNotANumber", R"({"type": "Slider", "fields": {"value": "half"}})",
     "value: expected a number"},
    {"FontMissing", R"({"type": "Canvas", "fields": {"font": "Fonts/Missing"}})",
     "no asset of the right kind at 'Fonts/Missing'"},
    {"SpritesAreAFont", R"({"type": "Canvas", "fields": {"sprites": "Fonts/Rounded"}})",
     "no asset of the right kind at 'Fonts/Rounded'"},
};

// Names the generated tests after their rows, so a failure shows the case by name instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Cases, UiBadTemplate, testing::ValuesIn(kBadFields),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
