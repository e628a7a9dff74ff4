// The notice that tells the player progress is not being saved: a store in trouble is told once
// per run, on top of the screens and clear of every control, and the game plays on with its
// progress in memory.
#include <gtest/gtest.h>

#include "engine/storage/store_trouble.h"
#include "game/ui/ui_save_notice.h"
#include "tests/game/screens_fixture.h"

namespace game::test {
namespace {

constexpr const char* kNoticeText = "SaveNotice/Safe/Content/Banner/Text";

class SaveNoticeTest : public ScreensFixture {
protected:
    // What the notice says now; empty when it is not shown (or was never made).
    std::string Said() {
        const UISaveNotice* notice = UISaveNotice::Made();
        return notice ? notice->shownText() : std::string();
    }
    int TimesShown() {
        const UISaveNotice* notice = UISaveNotice::Made();
        return notice ? notice->timesShown() : 0;
    }
    // Real seconds for the notice to come and go, with some to spare.
    int NoticeFrames() {
        return static_cast<int>((UISaveNotice::kShowSeconds + UISaveNotice::kFadeSeconds) * 60) +
               30;
    }
    // Whether the notice's banner lies over any control shown now.
    std::string ControlUnderBanner() {
        const UISaveNotice* notice = UISaveNotice::Made();
        const engine::Object* banner = notice ? notice->banner.get() : nullptr;
        if (!banner) return "no banner";
        const engine::UiRect on = banner->GetComponent<engine::RectTransform>()->screenRect();
        const nlohmann::ordered_json controls = ControlRects(engine());
        for (const auto& [path, rect] : controls.items()) {
            const float left = rect[0].get<float>(), top = rect[1].get<float>();
            const float right = left + rect[2].get<float>(), bottom = top + rect[3].get<float>();
            if (left < on.max.x && right > on.min.x && top < on.max.y && bottom > on.min.y)
                return path;
        }
        return "";
    }
};

TEST_F(SaveNoticeTest, SavesThatLandTellNothing) {
    StartUp();
    RunFrames(30);
    EXPECT_EQ(UISaveNotice::Made(), nullptr);
    EXPECT_FALSE(UiJson(engine())["labels"].contains(kNoticeText));
}

TEST_F(SaveNoticeTest, FailingSavesAreToldOnceAndTheProgressStaysInMemory) {
    backend().SetFailSaves(true);
    StartUp();
    RunFrames(1);
    EXPECT_EQ(Said(), UISaveNotice::kCannotSave);
    EXPECT_EQ(UiJson(engine())["labels"][kNoticeText], UISaveNotice::kCannotSave);

    // Every later failed save goes by without a second notice; the coins stay in memory.
    for (int coins = 200; coins < 205; ++coins) {
        manager().SetMoney(coins);
        RunFrames(2);
    }
    RunFrames(NoticeFrames());
    EXPECT_EQ(Said(), "");
    EXPECT_EQ(TimesShown(), 1);
    EXPECT_EQ(manager().Money(), 204);
    EXPECT_NE(store().GetString("_data").find("\"money\":204"), std::string::npos);
    EXPECT_TRUE(store().HasUnsavedChanges());
    EXPECT_EQ(backend().SaveCount(), 0);

    // A storage that works again and then fails again is not told twice in one run.
    backend().SetFailSaves(false);
    manager().SetMoney(300);
    EXPECT_EQ(backend().LastSaved().count("_data"), 1u);
    backend().SetFailSaves(true);
    manager().SetMoney(301);
    RunFrames(5);
    EXPECT_EQ(Said(), "");
    EXPECT_EQ(TimesShown(), 1);
}

TEST_F(SaveNoticeTest, PlayGoesOnUnderTheNotice) {
    backend().SetFailSaves(true);
    StartUp();
    RunFrames(1);
    ASSERT_EQ(Said(), UISaveNotice::kCannotSave);
    Tap("MainMenu/Play");
    RunFrames(2);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    EXPECT_EQ(Said(), UISaveNotice::kCannotSave);  // still up over the run, until its time is up
}

// On the menu and on the in-level display (with the first play's start button), on a screen of
// the reference shape and on a tall phone's, no control lies under the banner.
TEST_F(SaveNoticeTest, TheBannerCoversNoControl) {
    struct Shape {
        int width, height;
    };
    for (const Shape shape : {Shape{1080, 1920}, Shape{1170, 2532}}) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        EngineSetup setup;
        setup.width = shape.width;
        setup.height = shape.height;
        StartEngine(setup);
        backend().SetFailSaves(true);
        StartUp();
        RunFrames(2);
        ASSERT_EQ(Said(), UISaveNotice::kCannotSave);
        EXPECT_EQ(ControlUnderBanner(), "") << "on the menu";
        Tap("MainMenu/Play");
        RunFrames(3);
        ASSERT_EQ(screens().currState, UISTATE::INGAME);
        EXPECT_EQ(ControlUnderBanner(), "") << "in the level";
    }
}

// Without its template the notice is an error, said once; the game plays on all the same.
TEST_F(SaveNoticeTest, AMissingTemplateIsOneErrorAndPlayGoesOn) {
    AssetsVariant assets("SaveNotice", "");
    EngineSetup setup;
    setup.assets = assets.path();
    StartEngine(setup);
    backend().SetFailSaves(true);
    StartUp();
    log.Clear();
    RunFrames(30);
    EXPECT_EQ(log.Errors("Prefabs/UI/SaveNotice"), 1);
    EXPECT_EQ(UISaveNotice::Made(), nullptr);
    Tap("MainMenu/Play");
    RunFrames(2);
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
}

// A backend that reports a trouble from the start, as the browser and the save folder do; its
// saves fail unless the trouble is a storage that is not there at all.
class TroubledBackend : public engine::MemoryBackend {
public:
    explicit TroubledBackend(engine::StoreTrouble trouble) : trouble_(trouble) {
        SetFailSaves(trouble != engine::StoreTrouble::NoStorage);
    }
    engine::StoreTrouble Trouble() const override { return trouble_; }

private:
    engine::StoreTrouble trouble_;
};

// A trouble known at load is told as the menu comes up, before the game ever saves; a second
// copy of the game is told apart, since saving works and closing the other copy is the cure.
TEST_F(SaveNoticeTest, ATroubleKnownAtLoadIsToldWithTheMenu) {
    struct Case {
        engine::StoreTrouble trouble;
        const char* said;
    };
    const Case cases[] = {
        {engine::StoreTrouble::NoStorage, UISaveNotice::kCannotSave},
        {engine::StoreTrouble::ReadOnly, UISaveNotice::kOpenElsewhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::StoreTroubleName(c.trouble));
        EngineSetup setup;
        setup.backend = [&](std::map<std::string, engine::StoreValue>) {
            return std::make_unique<TroubledBackend>(c.trouble);
        };
        StartEngine(setup);
        LoadScene();
        RunFrames(1);
        EXPECT_EQ(UISaveNotice::Made(), nullptr);  // not over the loading screen
        ASSERT_TRUE(RunUntil([&] { return screens().startupDone(); }, 600));
        RunFrames(1);
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(screens().currState, UISTATE::MENU);
    }
}

}  // namespace
}  // namespace game::test
