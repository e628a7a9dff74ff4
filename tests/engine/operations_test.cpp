// Operations registered by name: text arguments, targets, results as JSON, started routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/operations.h"
#include "tests/engine/test_components.h"

namespace engine::test {
namespace {

using Args = std::vector<std::string>;

// The component the registered methods run on. Its total is public, so tests can set it and see
// which instance a call reached.
class Counter : public Component {
public:
    ENGINE_COMPONENT(Counter, Component)
    int Add(int amount) { return total += amount; }
    void Reset() { total = 0; }
    int Total() const { return total; }
    // Counts one a frame, starting at once.
    Routine CountFrames(int frames) {
        // The count goes up before the wait, so with 3 frames the total is 1 as soon as the
        // routine starts and grows by one with each later frame.
        for (int i = 0; i < frames; ++i) {
            ++total;
            co_await NextFrame();
        }
    }
    int total = 0;
};

// Shows whether Describe ran at all. It is shared by all tests, so a test that checks it resets it
// first.
int gDescribeCalls = 0;

// One parameter of each plain kind: whole number, float, flag and text. std::to_string gives six
// decimals, so 1.5 becomes "1.500000" and is cut to "1.50".
std::string Describe(int count, float scale, bool loud, std::string label) {
    ++gDescribeCalls;
    return std::to_string(count) + "/" + std::to_string(scale).substr(0, 4) + "/" +
           (loud ? "loud" : "quiet") + "/" + label;
}

double Half(double value) {
    return value / 2;
}

// The int8_t base sets the accepted range to -128 to 127, whatever members are named.
enum class Shade : int8_t { Light = 0, Dark = 1 };

int ShadeValue(Shade shade) {
    return static_cast<int>(shade);
}

class OperationsTest : public EngineFixture {
protected:
    // Registers six names. The test of Names() counts on that number, so a name added here changes
    // it.
    OperationsTest() {
        operations.RegisterFunction("Describe", &Describe);
        operations.RegisterFunction("Half", &Half);
        operations.RegisterFunction("ShadeValue", &ShadeValue);
        operations.RegisterMethod("Counter.Add", &Counter::Add);
        operations.RegisterMethod("Counter.Reset", &Counter::Reset);
        operations.RegisterMethod("Counter.CountFrames", &Counter::CountFrames);
    }

    // Calls the operation; the error text is kept for the test.
    bool Call(const std::string& name, const Args& args, Component* target = nullptr) {
        // Results and errors of an earlier call are cleared, so they cannot satisfy the checks of
        // this one.
        result = {};
        error.clear();
        return operations.Call(name, scene, target, args, result, error);
    }

    Operations operations;
    OperationResult result;
    std::string error;
};

TEST_F(OperationsTest, FunctionGetsItsArgumentsFromText) {
    ASSERT_TRUE(Call("Describe", {"3", "1.5", "true", "hi there"})) << error;
    EXPECT_EQ(result.value, "3/1.50/loud/hi there");
    // "0" reads as a false flag, and an empty text is a valid string argument, though not a valid
    // number.
    ASSERT_TRUE(Call("Describe", {"-7", "2", "0", ""})) << error;
    EXPECT_EQ(result.value, "-7/2.00/quiet/");
    ASSERT_TRUE(Call("Half", {"5"})) << error;
    EXPECT_EQ(result.value, 2.5);
    // A number may start with its point and have an exponent: -.5e1 is -5, and half of it is -2.5.
    ASSERT_TRUE(Call("Half", {"-.5e1"})) << error;
    EXPECT_EQ(result.value, -2.5);
    EXPECT_TRUE(result.routine.IsNull());
    // Enumerations by integer, named members or not.
    ASSERT_TRUE(Call("ShadeValue", {"1"})) << error;
    EXPECT_EQ(result.value, 1);
    // The lowest int8_t value. It has no named member and is still passed on.
    ASSERT_TRUE(Call("ShadeValue", {"-128"})) << error;
    EXPECT_EQ(result.value, -128);
}

TEST_F(OperationsTest, MisuseIsRefusedWithAMessageAndNothingRuns) {
    struct Case {
        const char* what;
        const char* name;
        Args args;
        const char* inMessage;
    };
    // The last column must appear in the error. It is usually the refused text itself; for an
    // empty text or a stray space it is the argument's position. For a wrong count it is a number:
    // "4" when three are given to a function of four, "5" when five are given.
    const std::vector<Case> cases = {
        {"unknown name", "Nope", {}, "Nope"},
        {"too few arguments", "Describe", {"1", "1", "true"}, "4"},
        {"too many arguments", "Describe", {"1", "1", "true", "x", "y"}, "5"},
        {"word for a whole number", "Describe", {"three", "1", "true", "x"}, "three"},
        {"fraction for a whole number", "Describe", {"1.5", "1", "true", "x"}, "1.5"},
        {"empty whole number", "Describe", {"", "1", "true", "x"}, "argument 1"},
        {"space before a number", "Describe", {" 1", "1", "true", "x"}, "argument 1"},
        {"whole number out of range", "Describe", {"99999999999", "1", "true", "x"}, "99999999999"},
        {"word for a number", "Describe", {"1", "fast", "true", "x"}, "fast"},
        {"number out of float range", "Describe", {"1", "1e60", "true", "x"}, "1e60"},
        {"not a number", "Describe", {"1", "nan", "true", "x"}, "nan"},
        {"infinite", "Half", {"inf"}, "inf"},
        {"number too large", "Half", {"1e400"}, "1e400"},
        {"plus sign", "Half", {"+2"}, "+2"},
        {"hexadecimal", "Half", {"0x10"}, "0x10"},
        {"trailing text", "Half", {"2.5kg"}, "2.5kg"},
        {"space after a number", "Half", {"2 "}, "argument 1"},
        {"word for a flag", "Describe", {"1", "1", "yes", "x"}, "yes"},
        {"member name for an enumeration", "ShadeValue", {"Dark"}, "Dark"},
        {"outside the enumeration's type", "ShadeValue", {"128"}, "128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Other tests and earlier cases may have called Describe, so each case counts from zero.
        gDescribeCalls = 0;
        EXPECT_FALSE(Call(c.name, c.args));
        EXPECT_NE(error.find(c.inMessage), std::string::npos) << error;
        // Arguments are all converted before the function is called: "yes" fails in third place
        // after two good ones, and still nothing has run.
        EXPECT_EQ(gDescribeCalls, 0);
        EXPECT_TRUE(result.value.is_null());
    }
}

TEST_F(OperationsTest, MethodRunsOnTheTargetOrTheFirstActiveOneInTheScene) {
    Object& off = scene.CreateObject("Off");
    Counter& hidden = off.AddComponent<Counter>();
    // The inactive object was created first, so a search that ignored the active state would pick
    // its counter.
    off.SetActive(false);
    Counter& first = scene.CreateObject("First").AddComponent<Counter>();
    Counter& second = scene.CreateObject("Second").AddComponent<Counter>();

    ASSERT_TRUE(Call("Counter.Add", {"4"}, &second)) << error;
    EXPECT_EQ(result.value, 4);
    // No target is given, so the call goes to the first active counter in the scene; the 4 in the
    // second one stays as it was.
    ASSERT_TRUE(Call("Counter.Add", {"2"})) << error;
    EXPECT_EQ(first.total, 2);
    EXPECT_EQ(second.total, 4);
    EXPECT_EQ(hidden.total, 0);

    ASSERT_TRUE(Call("Counter.Reset", {}, &second)) << error;
    EXPECT_EQ(second.total, 0);
    // A method that returns nothing leaves a null JSON value.
    EXPECT_TRUE(result.value.is_null());
}

TEST_F(OperationsTest, CalledOnAnObjectAMethodRunsOnThatObjectsComponentFirst) {
    // Created before the object's own counter, so a plain scene search would find this one. The 3
    // landing in "mine" shows that the object is asked first.
    Counter& first = scene.CreateObject("First").AddComponent<Counter>();
    Object& own = scene.CreateObject("Own");
    Counter& mine = own.AddComponent<Counter>();
    Object& bare = scene.CreateObject("Bare");

    ASSERT_TRUE(operations.CallOnObject("Counter.Add", own, Args{"3"}, result, error)) << error;
    EXPECT_EQ(mine.total, 3);
    // Nothing of the type on the object: the scene's first one, as a plain call would.
    ASSERT_TRUE(operations.CallOnObject("Counter.Add", bare, Args{"2"}, result, error)) << error;
    EXPECT_EQ(first.total, 2);
    EXPECT_EQ(mine.total, 3);
    EXPECT_FALSE(operations.CallOnObject("Nope", own, Args{}, result, error));
    EXPECT_NE(error.find("Nope"), std::string::npos) << error;
}

TEST_F(OperationsTest, MethodWithoutASuitableTargetIsRefused) {
    // The scene's only component is not a Counter, so both the search and the explicit target have
    // nothing to offer.
    Host& wrongType = scene.CreateObject("Host").AddComponent<Host>();
    EXPECT_FALSE(Call("Counter.Add", {"1"}));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Call("Counter.Add", {"1"}, &wrongType));
    EXPECT_FALSE(error.empty());
}

TEST_F(OperationsTest, ConstMethodReadsTheTarget) {
    Counter& counter = scene.CreateObject("Counter").AddComponent<Counter>();
    counter.total = 7;
    // Registered here and not in the constructor, where it would change the number of names.
    operations.RegisterMethod("Counter.Total", &Counter::Total);
    ASSERT_TRUE(Call("Counter.Total", {})) << error;
    EXPECT_EQ(result.value, 7);
}

TEST_F(OperationsTest, ReturnedRoutineIsStartedOnTheTarget) {
    Counter& counter = scene.CreateObject("Counter").AddComponent<Counter>();
    ASSERT_TRUE(Call("Counter.CountFrames", {"3"})) << error;
    EXPECT_EQ(counter.total, 1);  // started at once
    EXPECT_TRUE(engine.routines().IsRunning(result.routine));
    // The target of the method owns the routine, so the routine's life is tied to that component.
    EXPECT_EQ(engine.routines().OwnerOf(result.routine), counter.id());

    Frames();
    EXPECT_EQ(counter.total, 2);
    // Two of the three counts are done, so the routine still has work left; it stops because its
    // owner's object is switched off, not because it ended.
    counter.object().SetActive(false);  // it lives on the target
    EXPECT_FALSE(engine.routines().IsRunning(result.routine));
}

// A free function, so unlike a method its type says nothing about which component the routine
// should run on.
Routine Pause() {
    co_await NextFrame();
}

TEST_F(OperationsTest, PlainRoutineNeedsAComponentToRunOn) {
    operations.RegisterFunction("Pause", &Pause);
    // Counter methods can search the scene for a target, but here no component type is known, so
    // the caller has to name one.
    EXPECT_FALSE(Call("Pause", {}));
    EXPECT_NE(error.find("component"), std::string::npos) << error;

    Counter& counter = scene.CreateObject("Counter").AddComponent<Counter>();
    ASSERT_TRUE(Call("Pause", {}, &counter)) << error;
    EXPECT_TRUE(engine.routines().IsRunning(result.routine));
}

TEST_F(OperationsTest, NamesListWhatIsRegistered) {
    EXPECT_TRUE(operations.Has("Counter.Add"));
    // Names match as a whole; the part before the point is not a name of its own.
    EXPECT_FALSE(operations.Has("Counter"));
    EXPECT_EQ(operations.Names().size(), 6u);
    operations.RegisterFunction("Half", &Half);  // registering again replaces
    EXPECT_EQ(operations.Names().size(), 6u);
}

}  // namespace
}  // namespace engine::test
