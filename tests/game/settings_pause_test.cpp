// The settings dialog (its two switches, the saved settings applied at start-up, closing) and the
// pause dialog over a level in play (opening only then, the real-time countdown, home, its
// switches driving the settings dialog's, and the app being hidden during a run or its finish).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/resources/template.h"
#include "engine/ui/button.h"
#include "game/level/audio_manager.h"
#include "game/level/player_control.h"
#include "game/ui/ui_pause.h"
#include "tests/game/menus_fixture.h"

namespace game::test {
namespace {

using Strings = std::vector<std::string>;

// Works the dialog through taps and reads the outcome where it lands: the effects source's mute,
// the knobs and the backgrounds. The readers take the switch list as a parameter because the pause
// tests, which derive from this class, pass the pause dialog's list to them.
class SettingsTest : public MenusFixture {
protected:
    UISettings& dialog() { return *screens().uiSettings.get(); }
    bool Muted() { return AudioManager::Instance()->audioSourceSFX->mute(); }
    void OpenSettings() {
        Tap("MainMenu/TopBar/Settings");
        RunFrames(20);  // shown, and popped in
        ASSERT_EQ(screens().currState, UISTATE::SETTINGS);
    }
    // Where a switch's knob is, and how much of its "on" background shows.
    float Knob(const std::vector<ToggleData>& switches, int i) {
        // The sign tells the side: positive is on, negative is off. The settings dialog's knobs
        // rest at 22.6 and -22.6, the pause dialog's at -22.5 when off.
        return switches[i].handle->anchoredPosition.x;
    }
    // 1 when the switch is fully on and 0 when fully off; values between belong to a slide still
    // under way.
    float OnAlpha(const std::vector<ToggleData>& switches, int i) {
        return switches[i].backgroundOn->color.a;
    }
};

TEST_F(SettingsTest, AcceptOrTheBackKeyPlaysTheCloseAndReturnsToTheMenuHalfASecondLater) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "back key" : "accept");
        StartUpWith();
        OpenSettings();
        // Marked after the gear's own tap, so that the clips and buzzes checked below are those of
        // the close alone.
        Mark();
        const double from = Realtime();
        if (back) {
            PressBack();
            RunFrames(1);
        } else {
            Tap("Settings/Accept");
        }
        EXPECT_EQ(dialog().anim->stateName(), "Close");
        EXPECT_EQ(Clips(), Strings{"Accept"});
        EXPECT_EQ(Buzzes(), std::vector<int>{25});
        // The state changes only when the close has played, so right after the press it must still
        // be the settings.
        EXPECT_EQ(screens().currState, UISTATE::SETTINGS);
        ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
        // A tap spends one frame with the finger down before the release that counts, and the
        // clock was read before it. Accept is therefore expected at 0.5 s plus one frame, the back
        // key at 0.5 s, each within a frame.
        EXPECT_NEAR(Realtime() - from, 0.5 + (back ? 0.0 : kFrame), kFrame + 1e-9);
        EXPECT_FALSE(Shown(screens().settings));
    }
}

TEST_F(SettingsTest, TheSoundSwitchMutesTheEffectsAndSlidesItsKnob) {
    StartUpWith();
    OpenSettings();
    // A reference to the dialog's live list, so the later reads see the knobs where they have got
    // to.
    const auto& switches = dialog().toggleData;
    Mark();
    Tap("Settings/Sound");
    EXPECT_EQ(Clips(), Strings{"Accept"});  // given before the effects go quiet
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    EXPECT_TRUE(Muted());
    EXPECT_FALSE(manager().Sound());
    // The tap has already run the frame of the release; these let the slide finish, so that the
    // knob and the background can be compared with their resting values.
    RunFrames(19);
    EXPECT_FLOAT_EQ(Knob(switches, UISettings::kSound), -22.6f);
    EXPECT_FLOAT_EQ(OnAlpha(switches, UISettings::kSound), 0.0f);
    Tap("Settings/Sound");
    EXPECT_FALSE(Muted());
    EXPECT_TRUE(manager().Sound());
    RunFrames(19);
    EXPECT_FLOAT_EQ(Knob(switches, UISettings::kSound), 22.6f);
    EXPECT_FLOAT_EQ(OnAlpha(switches, UISettings::kSound), 1.0f);
}

TEST_F(SettingsTest, SwitchingVibrationOffBuzzesOnceThenNothingBuzzesUntilItIsBackOn) {
    StartUpWith();
    OpenSettings();
    Mark();
    Tap("Settings/Vibration");
    EXPECT_EQ(Buzzes(), std::vector<int>{25});  // the last one
    EXPECT_FALSE(engine::Platform::VibrationEnabled());
    EXPECT_FALSE(manager().Vibrate());
    Tap("Settings/Accept");
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    RunFrames(20);
    Tap("MainMenu/Shop");
    RunFrames(2);
    Tap("Shop/Home");
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    RunFrames(20);
    OpenSettings();
    // The clips on the next line prove that the five presses landed, so an unchanged buzz list
    // means silence and not missed taps.
    EXPECT_EQ(Buzzes(), std::vector<int>{25});  // nothing since
    EXPECT_EQ(Clips(), Strings(5, "Accept"));   // vibration, accept, shop, home, gear
    Tap("Settings/Vibration");
    EXPECT_EQ(Buzzes(), std::vector<int>{25});  // none for switching it on
    EXPECT_TRUE(engine::Platform::VibrationEnabled());
    Tap("Settings/Accept");
    // The first press after switching back on buzzes again: the list grows from one entry to two.
    EXPECT_EQ(Buzzes(), (std::vector<int>{25, 25}));
}

TEST_F(SettingsTest, SavedSettingsApplyFromTheStartUpWithoutASoundOrABuzz) {
    struct Case {
        bool sound;
        bool vibrate;
    };
    // All four combinations, so that a saved value applied to the wrong switch shows up in the
    // mixed cases.
    for (const Case& c :
         {Case{false, true}, Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string("sound ") + (c.sound ? "on" : "off") + ", vibration " +
                     (c.vibrate ? "on" : "off"));
        // The vibration switch belongs to the platform class and not to a scene, so one case's
        // "off" would otherwise carry over into the next start-up.
        engine::Platform::ResetVibrationSwitch();
        StartUpWith(SavedRecord({{"sound", c.sound}, {"vibrate", c.vibrate}}));
        EXPECT_EQ(Muted(), !c.sound);
        EXPECT_EQ(engine::Platform::VibrationEnabled(), c.vibrate);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the clip's path begins with the music folder.
        for (const engine::SoundRecord& record : platform().Sounds().All())
            EXPECT_EQ(record.clip.rfind("Audio/BGM/", 0), 0u) << record.clip;  // only the music
        // Applying a saved value goes without the feedback a press gives, even where the switch is
        // moved to off.
        EXPECT_TRUE(platform().Vibrations().empty());
        const auto& switches = dialog().toggleData;
        EXPECT_EQ(dialog().SwitchAt(UISettings::kSound)->isOn(), c.sound);
        EXPECT_EQ(dialog().SwitchAt(UISettings::kVibration)->isOn(), c.vibrate);
        EXPECT_FLOAT_EQ(Knob(switches, UISettings::kSound), c.sound ? 22.6f : -22.6f);
        EXPECT_FLOAT_EQ(Knob(switches, UISettings::kVibration), c.vibrate ? 22.6f : -22.6f);
        // Effects started now come out muted or not.
        AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
        // A muted effect is still started and recorded, so the last record is the one just asked
        // for and carries the mute with it.
        EXPECT_EQ(platform().Sounds().All().back().muted, !c.sound);
    }
}

// Builds a small dialog from JSON with one faulty switch list at a time. The template itself
// loads; the fault comes to light when it is instantiated, as one error naming the field, and the
// dialog is then left with an empty list rather than a half-filled one.
TEST_F(SettingsTest, ASwitchListThatIsNotOneIsRefusedNamingTheField) {
    struct Case {
        const char* toggleData;
        const char* error;
    };
    // One kind of mistake each: an object in place of the list, a number in place of a switch, an
    // id that belongs to another kind of component, a bare string in place of a reference, and an
    // id that nothing has.
    const Case cases[] = {
        {R"({"toggle": {"component": "t"}})", "toggleData must be a list of switches"},
        {R"([7])", "a switch must be an object"},
        {R"([{"toggle": {"component": "knob"}}])", "'toggle' names 'knob', not a Toggle"},
        {R"([{"handle": "knob"}])", "'handle' must be {\"component\": id}"},
        {R"([{"backgroundOn": {"component": "nothing"}}])",
         "'backgroundOn' names 'nothing', not a Image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggleData);
        // The children supply the ids the cases refer to: "t" is a Toggle and "knob" a
        // RectTransform, so naming "knob" as a toggle finds a component of the wrong type, while
        // "nothing" finds none.
        const std::string text =
            R"({"name": "Dialog", "components": [{"type": "UISettings", "fields": {"toggleData": )" +
            std::string(c.toggleData) +
            R"(}}], "children": [{"name": "Switch", "components": [{"type": "Toggle", "id": "t"}]},
               {"name": "Knob", "components": [{"type": "RectTransform", "id": "knob"}]}]})";
        std::string error;
        auto made =
            engine::Template::FromJson(nlohmann::json::parse(text), engine().resources(), &error);
        ASSERT_NE(made, nullptr) << error;
        // Emptied just before the copy is made, so that the count of one below covers the
        // instantiation alone.
        log.Clear();
        engine::Object* copy = made->Instantiate(scene());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1)
            << testing::PrintToString(log.messages);
        EXPECT_TRUE(copy->GetComponent<UISettings>()->toggleData.empty());
    }
}

// Builds on the settings tests because the pause dialog's switches act through the settings
// dialog's, and both ends have to be read.
class PauseTest : public SettingsTest {
protected:
    // A level in play: the menu's play with the tutorial done.
    void StartPlaying(nlohmann::json record = nlohmann::json::object()) {
        // Set last, so it wins over whatever the caller's record says: with the tutorial pending,
        // play would stop at its panel and there would be no run to pause.
        record["tutorial"] = false;
        StartUpWith(SavedRecord(record));
        Tap("MainMenu/Play");
        RunFrames(2);
        ASSERT_TRUE(manager().IsGameplay);
        ASSERT_EQ(screens().currState, UISTATE::INGAME);
    }
    // Opens the dialog directly instead of through its button and lets it pop in. Call it only
    // with a level in play: elsewhere Open gives null, and since a function returning a reference
    // can't use ASSERT_, the check here doesn't stop the test before the pointer is followed.
    UIPause& OpenPause() {
        UIPause* pause = UIPause::Open();
        EXPECT_NE(pause, nullptr);
        RunFrames(20);
        return *pause;
    }
    float TimeScale() { return engine().clock().timeScale(); }
    // Empty while no count is running, otherwise the number on show.
    std::string Count(UIPause& pause) { return pause.countdown->text; }
    engine::AudioSource& MusicSource() { return *AudioManager::Instance()->audioSourceBGM.get(); }
};

// Goes through the refusals in the order a player would meet them, each with one condition unmet:
// no level, no run yet, and a transition already under way. Only then comes the opening that
// succeeds.
TEST_F(PauseTest, OpensOverALevelInPlayOnlyAndStopsTheClock) {
    StartUpWith();
    EXPECT_EQ(UIPause::Open(), nullptr);  // on the menu
    Tap("MainMenu/Play");
    RunFrames(2);
    EXPECT_EQ(UIPause::Open(), nullptr);  // the tutorial panel: no run to pause yet
    Tap("Gameplay/Start");
    RunFrames(1);
    screens().StartTransition(0.0f, false);
    EXPECT_EQ(UIPause::Open(), nullptr);  // on the way out
    // The transition is let out completely before the next start-up, so that it can't be the cause
    // of anything checked after it.
    ASSERT_TRUE(RunUntil([&] { return !Shown(screens().transition); }));

    StartPlaying();
    // Read before the dialog opens, so the comparison covers the frames of its opening as well as
    // the sixty that follow.
    const glm::vec3 ball = manager().Player->transform().position();
    UIPause& pause = OpenPause();
    EXPECT_TRUE(pause.object().activeInHierarchy());
    EXPECT_EQ(UIPause::Shown(), &pause);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(Count(pause), "");
    RunFrames(60);
    EXPECT_EQ(manager().Player->transform().position(), ball);
    // Below the transition's cover and the input blocker.
    EXPECT_LT(pause.object().siblingIndex(), screens().transition->siblingIndex());
    EXPECT_LT(pause.object().siblingIndex(), screens().raycast->siblingIndex());
}

TEST_F(PauseTest, TheInLevelPauseButtonOpensItWhileTheRunIsOn) {
    StartPlaying();
    RunFrames(30);
    Mark();
    Tap("Gameplay/Pause");
    ASSERT_NE(UIPause::Shown(), nullptr);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(Clips(), Strings{"Accept"});
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(PauseTest, ThePauseButtonPressedAfterTheFinishLeavesTheClockRunning) {
    // The level is over and the win screen is on its way: nothing to pause, and a stopped
    // clock would hold the win screen back for good.
    StartPlaying();
    // Ends the run by hand with a win; one frame later the pause button can still be pressed,
    // which is the moment under test.
    manager().FinishGame(true);
    RunFrames(1);
    Tap("Gameplay/Pause");
    EXPECT_EQ(UIPause::Shown(), nullptr);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(RunUntil([&] { return screens().currState == UISTATE::WIN; }, 300));
    // A press that comes too late is an ordinary event, so it is turned down without a warning.
    EXPECT_EQ(log.Warnings("pause"), 0);
}

// The schedule in real seconds from the press: the panel closes for 0.5, then "3", "2" and "1"
// stand for one second each, from 0.5, 1.5 and 2.5, and the clock starts at 3.5. It has to be real
// time, because the game's clock stands still until the count is over.
TEST_F(PauseTest, ResumeCountsThreeTwoOneInRealTimeThenPlaysOn) {
    StartPlaying();
    UIPause& pause = OpenPause();
    // Worked out while the panel is still open, for the touch made later on the spot where the
    // button used to be.
    const glm::vec2 resumeAt =
        pause.resume->object().GetComponent<engine::RectTransform>()->screenRect().centre();
    Mark();
    Tap("Pause/Resume");
    // The tap returns one frame after the release, so a frame is taken off to get the moment of
    // the press.
    const double pressed = Realtime() - kFrame;  // the release frame
    EXPECT_EQ(pause.anim->stateName(), "Close");
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    struct Beat {
        double at;  // real seconds after the press
        const char* shown;
    };
    for (const Beat& beat : {Beat{0.5, "3"}, Beat{1.5, "2"}, Beat{2.5, "1"}}) {
        SCOPED_TRACE(beat.shown);
        ASSERT_TRUE(RunUntil([&] { return Count(pause) == beat.shown; }, 300));
        EXPECT_NEAR(Realtime() - pressed, beat.at, kFrame + 1e-9);
        // The clock stays stopped through every number; it is released only after the last one has
        // had its second.
        EXPECT_EQ(TimeScale(), 0.0f);
        // Compared through a std::string, since == between two character pointers would compare
        // addresses and not text.
        if (beat.shown == std::string("3")) {
            // The panel has gone: a finger where resume was restarts nothing.
            engine().input().TouchBegan(0, resumeAt.x, resumeAt.y);
            RunFrames(1);
            engine().input().TouchEnded(0, resumeAt.x, resumeAt.y);
        }
    }
    // One for the press on resume and one for each of the three numbers. A count restarted by the
    // stray touch would have added more.
    EXPECT_EQ(Clips(), Strings(4, "Accept"));
    ASSERT_TRUE(RunUntil([&] { return TimeScale() == 1.0f; }, 300));
    EXPECT_NEAR(Realtime() - pressed, 3.5, kFrame + 1e-9);
    EXPECT_FALSE(pause.object().activeSelf());
    EXPECT_EQ(screens().currState, UISTATE::INGAME);
    EXPECT_EQ(UIPause::Shown(), nullptr);
}

// The second press comes as "2" appears, 1.5 s into the first count. Had that count lived on, the
// clock would have started 2 s later; the 3.5 s expected after the second press shows that the old
// count was dropped and a whole new one ran.
TEST_F(PauseTest, ASecondResumeStartsTheCountAgain) {
    StartPlaying();
    UIPause& pause = OpenPause();
    pause.Resume();
    ASSERT_TRUE(RunUntil([&] { return Count(pause) == "2"; }, 300));
    const double again = Realtime();
    pause.Resume();
    ASSERT_TRUE(RunUntil([&] { return Count(pause) == "3"; }, 300));
    EXPECT_NEAR(Realtime() - again, 0.5, kFrame + 1e-9);
    ASSERT_TRUE(RunUntil([&] { return TimeScale() == 1.0f; }, 400));
    EXPECT_NEAR(Realtime() - again, 3.5, kFrame + 1e-9);
}

TEST_F(PauseTest, HomeLeavesThroughTheTransitionAndTheDialogGoesWithThePlay) {
    StartPlaying();
    // The level's object id is kept to tell later whether the menu stands before a newly built
    // level or the one that was left.
    const engine::ObjectId level = manager().environment.id();
    UIPause& pause = OpenPause();
    Mark();
    Tap("Pause/Home");
    EXPECT_EQ(Clips(), Strings{"Decline"});
    EXPECT_EQ(Buzzes(), std::vector<int>{25});
    // The clock is released by the press itself and not on arrival at the menu, while the input
    // blocker keeps further touches out.
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(Shown(screens().transition));
    EXPECT_TRUE(screens().blocking());
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::MENU; }));
    // The dialog is switched off by the frame after the state change, while the cover is still up,
    // so the player doesn't see it vanish.
    RunFrames(1);
    EXPECT_FALSE(pause.object().activeSelf());
    EXPECT_TRUE(Shown(screens().transition));  // gone behind the cover
    ASSERT_TRUE(RunUntil([&] { return !Shown(screens().transition); }));
    // A different id: the level left behind was replaced, not reused.
    EXPECT_NE(manager().environment.id(), level);
    EXPECT_FALSE(manager().IsGameplay);
    EXPECT_TRUE(Shown(screens().mainMenu));
}

// Each press is followed to its far end. Sound and vibration move the settings dialog's switch,
// and with it the saved flag and the device; music has no switch over there and is checked on the
// game's own flag.
TEST_F(PauseTest, ItsSwitchesDriveTheSettingsSwitchesAndTheMusicFlag) {
    StartPlaying();
    UIPause& pause = OpenPause();
    const auto& mine = pause.toggleData;
    Mark();
    Tap("Pause/Sound");
    EXPECT_FALSE(dialog().SwitchAt(UISettings::kSound)->isOn());
    EXPECT_FALSE(manager().Sound());
    EXPECT_TRUE(Muted());
    Tap("Pause/Vibration");
    EXPECT_FALSE(dialog().SwitchAt(UISettings::kVibration)->isOn());
    EXPECT_FALSE(manager().Vibrate());
    EXPECT_FALSE(engine::Platform::VibrationEnabled());
    Tap("Pause/Music");
    EXPECT_FALSE(manager().BGM());
    EXPECT_TRUE(dialog().SwitchAt(UISettings::kSound) != nullptr);
    // Only the vibration switch gives a sound (muted by then); the hidden settings dialog buzzes
    // for none.
    const Strings clips = Clips();
    // Three presses but a single clip.
    EXPECT_EQ(clips, Strings{"Accept"});
    EXPECT_TRUE(Buzzes().empty());
    // The knobs slide while the game stands still.
    RunFrames(19);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Knob(mine, i), -22.5f) << i;
        EXPECT_FLOAT_EQ(OnAlpha(mine, i), 0.0f) << i;
    }
    Tap("Pause/Music");
    EXPECT_TRUE(manager().BGM());
}

TEST_F(PauseTest, ItsMusicSwitchMutesTheLoopAtOnceAndASavedOffHoldsFromStartUp) {
    StartPlaying();
    // Waits until the loop is really playing, so that the mute is tested on a sounding source.
    ASSERT_TRUE(RunUntil([&] { return MusicSource().isPlaying(); }, 120));
    UIPause& pause = OpenPause();
    Tap("Pause/Music");
    EXPECT_TRUE(MusicSource().mute());
    // Asks the audio device as well: the flag on the source alone wouldn't show that the mute was
    // passed on.
    EXPECT_TRUE(platform().nullAudio().IsMuted(MusicSource().sourceId()));
    EXPECT_FALSE(Muted());  // the effects stay on
    pause.Resume();
    // Played on until the clock runs again, so that the restart doesn't begin from a stopped one.
    ASSERT_TRUE(RunUntil([&] { return TimeScale() == 1.0f; }, 400));

    // Started again on that save: the menu's loop comes in muted and stays so.
    Restart();
    // The source is looked up anew through the audio manager at each call, so after the restart
    // this is the new scene's and not a leftover reference.
    ASSERT_TRUE(RunUntil([&] { return MusicSource().isPlaying(); }, 120));
    EXPECT_TRUE(MusicSource().mute());
    // The mute is already on the record of the loop's start, so no moment of music is heard before
    // the switch is applied.
    EXPECT_TRUE(platform().Sounds().All().back().muted);
    Tap("MainMenu/Play");
    RunFrames(2);
    EXPECT_TRUE(MusicSource().mute());  // the run's loop too
    UIPause& again = OpenPause();
    EXPECT_FALSE(again.toggleData[UIPause::kMusic].toggle->isOn());
    Tap("Pause/Music");
    EXPECT_FALSE(MusicSource().mute());
    EXPECT_TRUE(manager().BGM());
}

TEST_F(PauseTest, ItShowsTheSettingsAsTheyAreWhenItOpens) {
    // Two settings saved as off and vibration left out, which therefore has to show its default,
    // on.
    StartPlaying({{"BGM", false}, {"sound", false}});
    UIPause& first = OpenPause();
    EXPECT_FALSE(first.toggleData[UIPause::kSound].toggle->isOn());
    EXPECT_FALSE(first.toggleData[UIPause::kMusic].toggle->isOn());
    EXPECT_TRUE(first.toggleData[UIPause::kVibration].toggle->isOn());
    // Closed by resuming, which hides the dialog without destroying it; the next opening therefore
    // has old switch positions to correct.
    first.Resume();
    ASSERT_TRUE(RunUntil([&] { return TimeScale() == 1.0f; }, 400));
    // Changed elsewhere meanwhile, shown as changed on the next opening.
    dialog().SwitchAt(UISettings::kSound)->SetIsOn(true);
    dialog().SwitchAt(UISettings::kVibration)->SetIsOn(false);
    // Music has no switch in the settings dialog, so it is changed on the game itself.
    manager().SetBGM(true);
    UIPause& again = OpenPause();
    // The same dialog object comes back, so the right positions below can't be owed to a fresh
    // copy.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.toggleData[UIPause::kSound].toggle->isOn());
    EXPECT_TRUE(again.toggleData[UIPause::kMusic].toggle->isOn());
    EXPECT_FALSE(again.toggleData[UIPause::kVibration].toggle->isOn());
    // The knob has to agree with the switch too: vibration was on at the first opening and now
    // rests on the off side.
    EXPECT_FLOAT_EQ(Knob(again.toggleData, UIPause::kVibration), -22.5f);
}

TEST_F(PauseTest, TheAppHiddenDuringARunComesBackPausedBehindTheDialog) {
    StartPlaying();
    platform().SimulateHidden(true);
    // Checked without running a frame: hiding the app stops the clock and brings up the dialog
    // within the call itself, since a hidden app can't be counted on for further frames.
    EXPECT_EQ(TimeScale(), 0.0f);
    UIPause* pause = UIPause::Shown();
    ASSERT_NE(pause, nullptr);
    RunFrames(10);
    platform().SimulateHidden(false);
    // Coming back doesn't start the clock while the dialog is up; that is left to its resume and
    // the count.
    EXPECT_EQ(TimeScale(), 0.0f);  // the dialog resumes it
    EXPECT_EQ(UIPause::Shown(), pause);
    pause->Resume();
    // Hidden again during the count: the count stops and the dialog is back.
    ASSERT_TRUE(RunUntil([&] { return Count(*pause) == "3"; }, 300));
    platform().SimulateHidden(true);
    EXPECT_EQ(Count(*pause), "");
    // The close had already played, so the panel must be opened again, or the player would return
    // to a stopped game with nothing to press.
    EXPECT_EQ(pause->anim->stateName(), "Open");
    platform().SimulateHidden(false);
    // Gives a count that was still alive time to run out and start the clock, which must not
    // happen.
    RunFrames(300);
    EXPECT_EQ(TimeScale(), 0.0f);
    pause->Resume();
    ASSERT_TRUE(RunUntil([&] { return TimeScale() == 1.0f; }, 400));
}

TEST_F(PauseTest, TheAppHiddenDuringTheFinishStandsStillThenTheWinComes) {
    // The kick and the finish run play out by themselves: no dialog that could leave the level.
    StartPlaying();
    const PlayerControl& ball = *manager().LevelController->playerControl.get();
    // The wind-up before the kick is the first moment at which the player no longer steers; the
    // run up to it plays by itself.
    ASSERT_TRUE(RunUntil([&] { return ball.state() == PlayerControl::State::WindUp; }, 3000));
    platform().SimulateHidden(true);
    EXPECT_EQ(TimeScale(), 0.0f);
    // With no dialog there is no resume button, so here it is the return of the app that has to
    // start the clock.
    EXPECT_EQ(UIPause::Shown(), nullptr);
    RunFrames(10);
    // Still in the same state after ten frames: the kick waits for the clock instead of being
    // skipped.
    EXPECT_EQ(ball.state(), PlayerControl::State::WindUp);
    platform().SimulateHidden(false);
    EXPECT_EQ(TimeScale(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return screens().currState == UISTATE::WIN; }, 1000));
    EXPECT_GT(manager().TempMoney, 100);
    // Waited for separately, since the level number may move on some frames after the win screen
    // is up.
    EXPECT_TRUE(RunUntil([&] { return manager().Level() == 2; }, 100));
}

TEST_F(PauseTest, TheAppHiddenOnTheMenuOnlyStandsStill) {
    StartUpWith();
    platform().SimulateHidden(true);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(UIPause::Shown(), nullptr);
    platform().SimulateHidden(false);
    EXPECT_EQ(TimeScale(), 1.0f);
    // Shown() gives null for a closed dialog too, so the component itself is looked for: on the
    // menu none was even made.
    EXPECT_EQ(engine().scene().FindObjectOfType<UIPause>(true), nullptr);
}

}  // namespace
}  // namespace game::test
