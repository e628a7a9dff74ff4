// The animator: sampling keys onto parts, loops, events (once per pass, in order, across wraps
// and big steps), next states, Play, the on/off switch, scaled and real time, the default state,
// missing parts, float properties, and events that change the scene while animators advance.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/refs.h"
#include "tests/engine/animation_fixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The same rotation (either sign of the quaternion).
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // A quaternion and its negative describe the same rotation, so a dot product of 1 or -1 both
    // mean equal for unit quaternions. Comparing the components would fail on a mere change of
    // sign.
    EXPECT_NEAR(std::fabs(glm::dot(actual, expected)), 1.0f, 1e-5f)
        << "got (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

using AnimatorTest = AnimatorFixture;

// The state gives no length, so it ends at its last key, 2.5. Before the first key at 0.5 that
// key's value holds; at 2.0, halfway from 1.5 to 2.5, y is halfway from 0 to 4, which is 2.
TEST_F(AnimatorTest, KeysHoldOutsideTheirSpanAndMoveLinearlyBetween) {
    auto set = MakeSet(R"({"states": {"Move": {"tracks": [
        {"path": "Body/Arm", "property": "position", "keys": [
            {"time": 0.5, "value": [0, 0, 0]},
            {"time": 1.5, "value": [2, 0, 0]},
            {"time": 2.5, "value": [2, 4, 0]}]}]}}})");
    Animator& animator = MakeRig(set);
    Object& arm = Part(Part(animator.object(), "Body"), "Arm");
    struct Case {
        double time;
        glm::vec3 position;
        double stateTime;
    };
    const Case cases[] = {
        {0.25, {0, 0, 0}, 0.25}, {0.5, {0, 0, 0}, 0.5}, {1.0, {1, 0, 0}, 1.0},
        {1.5, {2, 0, 0}, 1.5},   {2.0, {2, 2, 0}, 2.0}, {2.5, {2, 4, 0}, 2.5},
        {4.0, {2, 4, 0}, 2.5},  // past the end: the last key, and the play-head at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Playing the state that is already current starts it again from 0, so every case is
        // measured from the start and not added to the case before.
        PlayFor(animator, "Move", c.time);
        ExpectNear(arm.transform().localPosition(), c.position);
        EXPECT_DOUBLE_EQ(animator.stateTime(), c.stateTime);
    }
    EXPECT_THAT(captured.messages, IsEmpty());
}

// The expected values fit quadratic curves over a stretch from 0 to 10. At half way In gives 0.5 *
// 0.5 = 0.25, so 2.5, and Out gives 1 - 0.25 = 0.75, so 7.5. InOut at a quarter gives 2 * 0.0625 =
// 0.125, so 1.25, and mirrors that at three quarters with 8.75.
TEST(AnimationEase, ShapesTheStretchAfterItsKey) {
    struct Case {
        KeyEase ease;
        float fraction;
        float value;
    };
    const Case cases[] = {
        {KeyEase::Linear, 0.25f, 2.5f}, {KeyEase::Step, 0.99f, 0.0f},
        {KeyEase::In, 0.5f, 2.5f},      {KeyEase::Out, 0.5f, 7.5f},
        {KeyEase::InOut, 0.25f, 1.25f}, {KeyEase::InOut, 0.75f, 8.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        AnimationTrack track;
        track.property = TrackProperty::Float;
        // The arrays run in parallel, one entry per key. The keys are 2 s apart and start at 1, so
        // a fraction of 0.25 is sampled at 1.5; starting away from 0 shows that the ease works on
        // the fraction and not on the time itself.
        track.times = {1.0f, 3.0f};
        // An ease belongs to the key that opens the stretch, so the second entry shapes nothing
        // here but must be there to match the two times.
        track.eases = {c.ease, KeyEase::Linear};
        track.numbers = {0.0f, 10.0f};
        EXPECT_NEAR(SampleNumber(track, 1.0f + 2.0f * c.fraction), c.value, 1e-5f);
        EXPECT_EQ(SampleNumber(track, 3.0f), 10.0f);  // every ease arrives at the next key
    }
}

TEST_F(AnimatorTest, RotationKeysAreEulerDegreesTurnedTheShorterWay) {
    auto set = MakeSet(R"({"states": {"Turn": {"tracks": [
        {"property": "rotation", "keys": [
            {"time": 0, "value": [0, 0, 0]},
            {"time": 1, "value": [0, 90, 0]},
            {"time": 2, "value": [30, 45, 60]},
            {"time": 3, "value": [0, 170, 0]},
            {"time": 4, "value": [0, -170, 0]}]}]}}})");
    Animator& animator = MakeRig(set);
    Transform& transform = animator.transform();
    // The expected rotation for mixed angles comes from a real transform, so the test checks that
    // keys and SetLocalEulerAngles apply the three axes in the same order, without spelling out
    // that order.
    Object& reference = scene.CreateObject("Reference");
    reference.transform().SetLocalEulerAngles({30, 45, 60});
    struct Case {
        double time;
        glm::quat rotation;
    };
    const glm::vec3 up(0, 1, 0);
    // At 3.5 the keys are 170 and -170 degrees about y, only 20 degrees apart by way of 180.
    // Averaging the numbers would give 0, which faces the opposite way.
    const Case cases[] = {
        {0.5, glm::angleAxis(glm::radians(45.0f), up)},
        {2.0, reference.transform().localRotation()},     // the order the transform uses
        {3.5, glm::angleAxis(glm::radians(180.0f), up)},  // through 180, not back through 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        PlayFor(animator, "Turn", c.time);
        ExpectSameRotation(transform.localRotation(), c.rotation);
    }
}

TEST_F(AnimatorTest, LoopWrapsThePlayHeadAndThePose) {
    auto set = MakeSet(R"({"states": {"Spin": {"loop": true, "length": 1, "tracks": [
        {"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]},
                                       {"time": 1, "value": [3, 1, 1]}]}]}}})");
    Animator& animator = MakeRig(set);
    ASSERT_TRUE(animator.Play("Spin"));
    // Steps of 0.75 s on a loop of 1 s reach 0.75, 1.5, 2.25, 3.0 and 3.75, which wrap to the
    // values listed. At exactly 3.0 the play-head is back at 0 and the scale is 1, the first key,
    // not 3, the last.
    for (double expected : {0.75, 0.5, 0.25, 0.0, 0.75}) {
        Frames(1, 0.75);
        EXPECT_NEAR(animator.stateTime(), expected, 1e-9);
        EXPECT_NEAR(animator.transform().localScale().x, 1.0 + 2.0 * expected, 1e-5);
    }
    EXPECT_FALSE(animator.stateEnded());
}

// Sets whose events call Probe.Hit with their label.
std::string EventsSet(bool loop, double length, const std::string& events) {
    // The event text goes into the list as it is, so the caller joins several events with commas.
    // std::to_string writes six decimals, which is precise enough for the times used here.
    return R"({"states": {"Clip": {"loop": )" + std::string(loop ? "true" : "false") +
           R"(, "length": )" + std::to_string(length) + R"(, "events": [)" + events + "]}}}";
}
// Builds one event for EventsSet. The label is not escaped, so it must not contain a quote or a
// backslash.
std::string Event(double time, const std::string& label) {
    return R"({"time": )" + std::to_string(time) + R"(, "call": "Probe.Hit", "args": [")" + label +
           R"("]})";
}

TEST_F(AnimatorTest, EachEventFiresOncePerPassInTimeOrder) {
    // Listed out of order; the two at 0.5 keep their order in the file.
    Animator& animator = MakeRig(MakeSet(EventsSet(
        false, 1.0,
        Event(0.8, "d") + "," + Event(0.5, "b") + "," + Event(0.2, "a") + "," + Event(0.5, "c"))));
    ASSERT_TRUE(animator.Play("Clip"));
    // At the default step of 1/60 s this is two seconds, twice the clip's length, so an event that
    // fired again after the end would show up as a fifth hit.
    Frames(120);
    EXPECT_THAT(hits, ElementsAre("Rig:a", "Rig:b", "Rig:c", "Rig:d"));
}

TEST_F(AnimatorTest, LoopFiresItsEventsOnEveryPassAcrossTheWrap) {
    Animator& animator =
        MakeRig(MakeSet(EventsSet(true, 1.0, Event(0, "start") + "," + Event(0.9, "late"))));
    ASSERT_TRUE(animator.Play("Clip"));
    Frames(5, 0.5);  // 0.5, 1.0 (the wrap), 1.5, 2.0 (the wrap), 2.5
    EXPECT_THAT(hits, ElementsAre("Rig:start", "Rig:late", "Rig:start", "Rig:late", "Rig:start"));
}

// One step of 2.6 s covers two whole passes and 0.6 of a third, so q1 and q3 fire twice and q1
// once more. The events of one pass must be finished before those of the next, or the order would
// come out as q1, q1, q1, q3, q3.
TEST_F(AnimatorTest, ALargeStepFiresEveryPassedEventInTimeOrder) {
    Animator& animator =
        MakeRig(MakeSet(EventsSet(true, 1.0, Event(0.75, "q3") + "," + Event(0.25, "q1"))));
    PlayFor(animator, "Clip", 2.6);
    EXPECT_THAT(hits, ElementsAre("Rig:q1", "Rig:q3", "Rig:q1", "Rig:q3", "Rig:q1"));
    EXPECT_NEAR(animator.stateTime(), 0.6, 1e-6);  // frame times are floats
}

// Events on the exact edges of the state are the ones a careless range check would drop or repeat.
// The step overshoots the end by 0.7 s; the play-head stops at 1.0, and the 30 frames after that
// fire nothing more.
TEST_F(AnimatorTest, EventsAtTheStartAndTheEndFireOnceWhenAFrameOvershoots) {
    Animator& animator =
        MakeRig(MakeSet(EventsSet(false, 1.0, Event(1.0, "end") + "," + Event(0, "zero"))));
    PlayFor(animator, "Clip", 1.7);
    EXPECT_THAT(hits, ElementsAre("Rig:zero", "Rig:end"));
    EXPECT_TRUE(animator.stateEnded());
    EXPECT_DOUBLE_EQ(animator.stateTime(), 1.0);
    Frames(30);
    EXPECT_EQ(hits.size(), 2u);
    // Played again, it passes them again.
    PlayFor(animator, "Clip", 1.0);
    EXPECT_EQ(hits.size(), 4u);
}

// Both animators share one set, so the target is found per animator and not stored in the set.
// "Own" has a Probe and receives its own event although "Elsewhere" was made earlier; "Bare" has
// none, so its call goes out to the scene and reaches "Elsewhere".
TEST_F(AnimatorTest, EventsCallTheAnimatorsOwnObjectFirstThenTheScene) {
    Object& elsewhere = scene.CreateObject("Elsewhere");
    elsewhere.AddComponent<Probe>(&hits);
    auto set = MakeSet(EventsSet(false, 1.0, Event(0.5, "x")));
    Animator& own = MakeRig(set, "Own");
    Object& bare = scene.CreateObject("Bare");
    Animator& borrowing = bare.AddComponent<Animator>();  // no Probe on its object
    borrowing.animations = set;
    ASSERT_TRUE(own.Play("Clip"));
    ASSERT_TRUE(borrowing.Play("Clip"));
    Frames(1, 1.0);
    EXPECT_THAT(hits, ElementsAre("Own:x", "Elsewhere:x"));
}

// Ten steps of 0.5 s on a loop of 0.5 s pass the event ten times, and the call fails because it
// has one argument too many. One warning must be enough, or a looping state would flood the log.
TEST_F(AnimatorTest, AFailingEventIsWarnedAboutOnce) {
    // Probe.Hit takes one argument.
    Animator& animator = MakeRig(MakeSet(
        EventsSet(true, 0.5, R"({"time": 0.25, "call": "Probe.Hit", "args": ["one", "two"]})")));
    ASSERT_TRUE(animator.Play("Clip"));
    Frames(10, 0.5);
    EXPECT_EQ(captured.Warnings("Probe.Hit"), 1);
    EXPECT_THAT(hits, IsEmpty());
}

// The step runs 0.25 s past the end of "Kick", and that rest is spent in "Win" within the same
// frame, so no time is lost at the change. The closing event of the old state fires before the
// opening event of the new one, and y rises one unit a second, hence 0.25.
TEST_F(AnimatorTest, NextStateTakesOverAtTheEndWithTheTimeLeft) {
    Animator& animator = MakeRig(MakeSet(R"({"states": {
        "Kick": {"length": 1, "next": "Win",
                 "events": [{"time": 1, "call": "Probe.Hit", "args": ["kick-end"]}]},
        "Win": {"loop": true, "length": 2,
                "events": [{"time": 0, "call": "Probe.Hit", "args": ["win-start"]}],
                "tracks": [{"property": "position", "keys": [
                    {"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 2, 0]}]}]}}})"));
    PlayFor(animator, "Kick", 1.25);
    EXPECT_EQ(animator.stateName(), "Win");
    EXPECT_NEAR(animator.stateTime(), 0.25, 1e-9);
    EXPECT_THAT(hits, ElementsAre("Rig:kick-end", "Rig:win-start"));
    EXPECT_NEAR(animator.transform().localPosition().y, 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateIsRefusedAndChangesNothing) {
    Animator& animator = MakeRig(MakeSet(EventsSet(true, 1.0, Event(0.9, "late"))));
    PlayFor(animator, "Clip", 0.5);
    // The refused Play must not disturb what is running: the state keeps its name and time, and
    // the next frame carries on from 0.5 to 0.75.
    EXPECT_FALSE(animator.Play("Nope"));
    EXPECT_EQ(captured.Warnings("'Nope'"), 1);
    EXPECT_EQ(captured.messages.size(), 1u);
    EXPECT_EQ(animator.stateName(), "Clip");
    EXPECT_DOUBLE_EQ(animator.stateTime(), 0.5);
    Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(animator.stateTime(), 0.75);

    // An animator without a set refuses Play with a different warning, and its state name stays
    // empty.
    Animator& empty = scene.CreateObject("Empty").AddComponent<Animator>();
    EXPECT_FALSE(empty.Play("Clip"));
    EXPECT_EQ(captured.Warnings("no animation set"), 1);
    EXPECT_EQ(empty.stateName(), "");
}

// A set moving the rig's x by one unit a second, for ten seconds.
constexpr const char* kSlide = R"({"default": "Slide", "states": {"Slide": {"tracks": [
    {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]},
                                      {"time": 10, "value": [10, 0, 0]}]}]}}})";

TEST_F(AnimatorTest, SwitchedOffItHoldsItsPoseAndTimeThenCarriesOn) {
    Animator& animator = MakeRig(MakeSet(kSlide));
    PlayFor(animator, "Slide", 0.5);
    animator.SetEnabled(false);
    // Five seconds pass while it is off. Had its clock kept running, it would be at 5.5 and not at
    // 0.5, and it must not catch up when it is switched on again.
    Frames(10, 0.5);
    EXPECT_DOUBLE_EQ(animator.stateTime(), 0.5);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.5f);
    animator.SetEnabled(true);
    Frames(1, 0.5);
    EXPECT_DOUBLE_EQ(animator.stateTime(), 1.0);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 1.0f);
}

TEST_F(AnimatorTest, RealTimeAnimatorsMoveWhileTheTimeScaleIsZero) {
    auto set = MakeSet(kSlide);
    Animator& scaled = MakeRig(set, "Scaled");
    Animator& real = MakeRig(set, "Real");
    real.realTime = true;
    Frames(1);  // both start with the default state here; its clock runs from the next frame
    // Thirty frames of 1/60 s are 0.5 s of real time. At scale 0 only the real-time animator
    // moves, to 0.5; at scale 2 the scaled one gains 1.0 and the real one another 0.5, so both end
    // at 1.0.
    engine.clock().SetTimeScale(0.0f);
    Frames(30);
    EXPECT_DOUBLE_EQ(scaled.stateTime(), 0.0);
    EXPECT_NEAR(real.stateTime(), 0.5, 1e-6);
    EXPECT_NEAR(real.transform().localPosition().x, 0.5f, 1e-5f);
    engine.clock().SetTimeScale(2.0f);
    Frames(30);
    EXPECT_NEAR(scaled.stateTime(), 1.0, 1e-6);
    EXPECT_NEAR(real.stateTime(), 1.0, 1e-6);
}

// The order of preference is a state played beforehand, then the animator's own defaultState, then
// the set's default. With none of them the animator stays without a state, and that is not worth a
// warning.
TEST_F(AnimatorTest, TheDefaultStatePlaysWhenItStartsUnlessAStateWasPlayed) {
    const std::string twoStates = R"({"default": "Idle", "states": {
        "Idle": {"loop": true, "length": 1}, "Run": {"loop": true, "length": 1}}})";
    struct Case {
        const char* what;
        std::string set;
        std::string defaultField;
        std::string playedFirst;
        std::string expected;
    };
    const Case cases[] = {
        {"the set's default", twoStates, "", "", "Idle"},
        {"the field's default", twoStates, "Run", "", "Run"},
        {"played before it started", twoStates, "", "Run", "Run"},
        {"no default anywhere", R"({"states": {"Idle": {"loop": true, "length": 1}}})", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& animator = MakeRig(MakeSet(c.set));
        // Set before the first frame runs, because the default is chosen when the animator starts.
        animator.defaultState = c.defaultField;
        if (!c.playedFirst.empty()) {
            ASSERT_TRUE(animator.Play(c.playedFirst));
        }
        Frames(3);
        EXPECT_EQ(animator.stateName(), c.expected);
        // Clears the scene so that the next case has only its own rig.
        DestroyAll();
    }
    EXPECT_THAT(captured.messages, IsEmpty());
}

// Switching the object off differs from switching the animator off: SetEnabled carries on where it
// stopped, while reactivating the object starts the default state again.
TEST_F(AnimatorTest, ReactivatedObjectStartsOverFromTheDefaultState) {
    Animator& animator = MakeRig(MakeSet(R"({"default": "Idle", "states": {
        "Idle": {"loop": true, "length": 1}, "Run": {"loop": true, "length": 1}}})"));
    Frames(1);
    PlayFor(animator, "Run", 0.5);
    animator.object().SetActive(false);
    Frames(5);
    // While the object is inactive the animator still reports the state it was in.
    EXPECT_EQ(animator.stateName(), "Run");
    animator.object().SetActive(true);
    // No frame runs between the activation and this check, so the restart happens inside SetActive
    // itself.
    EXPECT_EQ(animator.stateName(), "Idle");
    EXPECT_DOUBLE_EQ(animator.stateTime(), 0.0);
}

// The missing "Ghost" must not stop the track for "Body" that follows it in the same state. The
// state runs for 61 frames and loops, but the part is reported only once.
TEST_F(AnimatorTest, AMissingPartIsSkippedWithOneWarning) {
    Animator& animator = MakeRig(MakeSet(R"({"states": {"Wave": {"loop": true, "length": 1,
        "tracks": [
            {"path": "Ghost", "property": "position", "keys": [
                {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]},
            {"path": "Body", "property": "position", "keys": [
                {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]}}})"));
    Object& body = Part(animator.object(), "Body");
    PlayFor(animator, "Wave", 0.5);
    Frames(60);
    EXPECT_EQ(captured.Warnings("'Ghost'"), 1);
    EXPECT_EQ(captured.messages.size(), 1u);
    // The key values equal their times, from 0 to 1 over one second, so y must match the play-head
    // wherever it is after the wraps.
    EXPECT_NEAR(body.transform().localPosition().y, animator.stateTime(), 1e-5);
}

// One property is written straight to a member and the other through a setter, so both kinds of
// registration are covered. At 0.25 s alpha has gone a quarter of the way from 1 to 0, and glow
// from 0 to 4, which gives 0.75 and 1.
TEST_F(AnimatorTest, FloatTracksDriveRegisteredPropertiesOfTheirPart) {
    Animator& animator = MakeRig(MakeSet(R"({"states": {"Fade": {"tracks": [
        {"path": "Panel", "property": "Probe.alpha", "keys": [
            {"time": 0, "value": 1}, {"time": 1, "value": 0}]},
        {"path": "Panel", "property": "Probe.glow", "keys": [
            {"time": 0, "value": 0}, {"time": 1, "value": 4}]},
        {"path": "Bare", "property": "Probe.alpha", "keys": [
            {"time": 0, "value": 1}, {"time": 1, "value": 0}]}]}}})"));
    Probe& panel = Part(animator.object(), "Panel").AddComponent<Probe>();
    // This part exists but has no Probe, so the track finds its object and then no component to
    // drive. That is warned about once as well, and the tracks for "Panel" keep working.
    Part(animator.object(), "Bare");
    PlayFor(animator, "Fade", 0.25);
    EXPECT_FLOAT_EQ(panel.alpha, 0.75f);
    EXPECT_FLOAT_EQ(panel.glow, 1.0f);
    Frames(1, 0.5);
    EXPECT_FLOAT_EQ(panel.alpha, 0.25f);
    EXPECT_FLOAT_EQ(panel.glow, 3.0f);
    EXPECT_EQ(captured.Warnings("'Bare'"), 1);
    EXPECT_EQ(captured.messages.size(), 1u);
}

// Only "Wave" drives the rotation, so on the change to "Rest" the arm must return to the 10
// degrees it had before any state played, not to zero and not stay at 90. The position is driven
// by both states and simply takes the new value of 3.
TEST_F(AnimatorTest, PartsTheNewStateDoesNotDriveGoBackToHowTheyWere) {
    Animator& animator = MakeRig(MakeSet(R"({"states": {
        "Wave": {"loop": true, "length": 1, "tracks": [
            {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 90]}]},
            {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]}]},
        "Rest": {"loop": true, "length": 1, "tracks": [
            {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 3, 0]}]}]}}})"));
    Object& arm = Part(animator.object(), "Arm");
    arm.transform().SetLocalEulerAngles({10, 0, 0});
    // Saved before anything plays, because "Wave" overwrites the rotation.
    const glm::quat rest = arm.transform().localRotation();
    PlayFor(animator, "Wave", 0.5);
    ExpectSameRotation(arm.transform().localRotation(), RotationFromEulerDegrees({0, 0, 90}));
    PlayFor(animator, "Rest", 0.5);
    ExpectSameRotation(arm.transform().localRotation(), rest);
    EXPECT_FLOAT_EQ(arm.transform().localPosition().y, 3.0f);
}

// Events that change the animator or the scene while the animators are being walked.
class AnimatorEventEffectsTest : public AnimatorFixture {
protected:
    // A clip with events "first" at 0.2 and "second" at 0.4, and a slide in x; played.
    Animator& MakePlayingRig(const std::string& name) {
        Animator& animator = MakeRig(MakeSet(R"({"states": {
            "Clip": {"length": 1, "events": [
                {"time": 0.2, "call": "Probe.Hit", "args": ["first"]},
                {"time": 0.4, "call": "Probe.Hit", "args": ["second"]}],
              "tracks": [{"property": "position", "keys": [
                {"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]},
            "Other": {"length": 1, "events": [
                {"time": 0, "call": "Probe.Hit", "args": ["other"]}]}}})"),
                                     name);
        // An expectation and not an assert, since ASSERT needs a function that returns nothing.
        EXPECT_TRUE(animator.Play("Clip"));
        return animator;
    }
    // Relies on MakeRig giving each rig a Probe; on any other object the pointer would be null.
    Probe& ProbeOf(Animator& animator) { return *animator.object().GetComponent<Probe>(); }
};

TEST_F(AnimatorEventEffectsTest, DestroyingItsOwnObjectStopsTheAnimator) {
    Animator& animator = MakePlayingRig("Rig");
    // The reference reads as null once the object is gone, so the test can ask about it
    // afterwards. `animator` itself must not be touched after the frame.
    const ObjectRef rig = animator.object();
    ProbeOf(animator).onHit = [&](const std::string&) { scene.Destroy(*rig.get()); };
    // A single step of one second would pass both events. The first destroys the rig in the middle
    // of that step, so the second must not fire and the animator must not go on using its own
    // destroyed object.
    Frames(1, 1.0);
    EXPECT_THAT(hits, ElementsAre("Rig:first"));
    EXPECT_EQ(rig.get(), nullptr);
    Frames(3);
    EXPECT_EQ(hits.size(), 1u);
}

// The play-head stays at 0.2, the time of the event, and the remaining 0.8 s of the step are
// dropped. When it is switched on again it goes on from there: "first" is not repeated, "second"
// fires, and the full second carries it past the end.
TEST_F(AnimatorEventEffectsTest, SwitchingItOffHoldsThePlayHeadAtThatEvent) {
    Animator& animator = MakePlayingRig("Rig");
    ProbeOf(animator).onHit = [&](const std::string&) { animator.SetEnabled(false); };
    Frames(1, 1.0);
    EXPECT_THAT(hits, ElementsAre("Rig:first"));
    EXPECT_NEAR(animator.stateTime(), 0.2, 1e-6);
    // The handler is removed first, or "second" would switch the animator off again before it
    // reached the end.
    ProbeOf(animator).onHit = nullptr;
    animator.SetEnabled(true);
    Frames(1, 1.0);
    EXPECT_THAT(hits, ElementsAre("Rig:first", "Rig:second"));
    EXPECT_TRUE(animator.stateEnded());
}

// The old state gives up the rest of its step at the event, and the new one does not use that time
// either. "Other" stands at 0 after this frame, and even its event at time 0 waits for the next
// one.
TEST_F(AnimatorEventEffectsTest, PlayingAnotherStateTakesOverFromTheNextFrame) {
    Animator& animator = MakePlayingRig("Rig");
    ProbeOf(animator).onHit = [&](const std::string& label) {
        if (label == "first") animator.Play("Other");
    };
    Frames(1, 1.0);
    EXPECT_EQ(animator.stateName(), "Other");
    EXPECT_DOUBLE_EQ(animator.stateTime(), 0.0);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.0f);  // no longer driven: put back
    Frames(1, 0.1);
    // "second" is missing because its state was replaced before reaching 0.4.
    EXPECT_THAT(hits, ElementsAre("Rig:first", "Rig:other"));
    EXPECT_NEAR(animator.stateTime(), 0.1, 1e-6);
}

TEST_F(AnimatorEventEffectsTest, AnEventMayDestroyOrMakeOtherAnimators) {
    Animator& first = MakePlayingRig("First");
    Animator& doomed = MakePlayingRig("Doomed");
    const ObjectRef doomedRig = doomed.object();
    // Filled in by the handler while the frame runs and read afterwards, so it lives outside the
    // handler.
    Ref<Animator> made;
    ProbeOf(first).onHit = [&](const std::string& label) {
        // The handler also runs for "second" in the next frame. By then doomedRig.get() is null,
        // so without this return it would be dereferenced.
        if (label != "first") return;
        scene.Destroy(*doomedRig.get());
        made = &MakePlayingRig("Made");
    };
    // The step of 0.3 s reaches only the event at 0.2. "First" was made before "Doomed" and is
    // advanced before it, so "Doomed" is gone before its own event comes due.
    Frames(1, 0.3);
    // The doomed one is not advanced any more; the new one first moves in the next frame.
    EXPECT_THAT(hits, ElementsAre("First:first"));
    EXPECT_EQ(doomedRig.get(), nullptr);
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->stateTime(), 0.0);
    // "First" moves on to 0.6 and passes 0.4, while "Made" goes from 0 to 0.3 and passes its first
    // event. The new rig's Probe has no handler, so it only records the hit.
    Frames(1, 0.3);
    EXPECT_THAT(hits, ElementsAre("First:first", "First:second", "Made:first"));
}

}  // namespace
}  // namespace engine::test
