// The saved player record: its exact stored form, reading it back whatever the field order,
// absent and wrong-typed fields, damaged text, and when it is first written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/user_data.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

// Records are compared by their JSON text, which leaves out pendingReward and pendingWin. Two
// records that differ just in those count as the same here, so the pending tests read the two
// fields directly.
bool SameRecord(const UserData& a, const UserData& b) {
    return a.ToJson() == b.ToJson();
}

// Every value lies inside its accepted range, so a load neither repairs nor warns about it.
// Changing one also means changing the literal texts in the exact-form and shuffled-order tests,
// which spell out the same record.
UserData SampleRecord() {
    UserData data;
    data.sound = false;
    data.vibrate = true;
    data.BGM = false;
    data.tutorial = false;
    data.skinUsed = 3;
    data.totalSkin = 2;
    data.treasureSkin = 1;
    data.level = 17;
    data.winLevel = 4;
    data.money = 12345;
    data.upgradeSpeed = 5;
    data.upgradeSize = 6;
    data.upgradeWeight = 6;
    return data;
}

class UserDataTest : public GameFixture {
protected:
    // Restarts the engine with "_data" holding text, then loads the record.
    UserData LoadFrom(const std::string& text) {
        // Restarting for each text gives the load a fresh store, so nothing set aside by an
        // earlier case is still there. The log outlives the restart, which is why looping tests
        // clear it themselves before calling this.
        StartEngine({.stored = {{UserData::kKey, text}}});
        return UserData::Load();
    }
};

TEST_F(UserDataTest, DefaultRecordIsStoredExactly) {
    UserData().Save();
    EXPECT_EQ(store().GetString(UserData::kKey), kDefaultRecord);
    // Saving flushes: the backend holds it, not just the store's memory.
    ASSERT_EQ(backend().LastSaved().count(UserData::kKey), 1u);
    EXPECT_EQ(std::get<std::string>(backend().LastSaved().at(UserData::kKey)), kDefaultRecord);
}

// The stored text, to the byte, for records that differ in every field: the order, the names,
// how booleans and numbers at the ends of their ranges are written.
TEST_F(UserDataTest, SavedTextIsExactlyTheStoredForm) {
    // Integers without an upper limit of their own stand at INT32_MAX, the limited ones at their
    // top value, and money at its lowest, 0.
    UserData extremes;
    extremes.sound = false;
    extremes.vibrate = false;
    extremes.BGM = false;
    extremes.tutorial = false;
    extremes.skinUsed = 5;
    extremes.totalSkin = 5;
    extremes.treasureSkin = UserData::kAllTreasuresWon;
    extremes.level = INT32_MAX;
    extremes.winLevel = INT32_MAX;
    extremes.money = 0;
    extremes.upgradeSpeed = 6;
    extremes.upgradeSize = 6;
    extremes.upgradeWeight = 6;
    // Pending values live under their own keys and leave the text alone.
    UserData pending;
    // Nonzero values are needed here: with 0 and false the case would be the same as the defaults
    // and prove nothing about the text.
    pending.pendingReward = 337;
    pending.pendingWin = true;
    struct Case {
        const char* name;
        UserData record;
        const char* text;
    };
    const Case cases[] = {
        {"defaults", UserData(), kDefaultRecord},
        {"pending", pending, kDefaultRecord},
        {"sample", SampleRecord(),
         R"({"sound":false,"vibrate":true,"BGM":false,"tutorial":false,"skinUsed":3,)"
         R"("totalSkin":2,"treasureSkin":1,"level":17,"winLevel":4,"money":12345,)"
         R"("upgradeSpeed":5,"upgradeSize":6,"upgradeWeight":6})"},
        {"extremes", extremes,
         R"({"sound":false,"vibrate":false,"BGM":false,"tutorial":false,"skinUsed":5,)"
         R"("totalSkin":5,"treasureSkin":10,"level":2147483647,"winLevel":2147483647,)"
         R"("money":0,"upgradeSpeed":6,"upgradeSize":6,"upgradeWeight":6})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is checked twice, as ToJson builds it and as the backend received it, so a
        // change made on the way through the store would show. Each save replaces the previous
        // case's text under the same key.
        EXPECT_EQ(c.record.ToJson(), c.text);
        c.record.Save();
        EXPECT_EQ(std::get<std::string>(backend().LastSaved().at(UserData::kKey)), c.text);
    }
}

TEST_F(UserDataTest, SavedRecordLoadsBackUnchanged) {
    SampleRecord().Save();
    EXPECT_TRUE(SameRecord(UserData::Load(), SampleRecord()));
}

TEST_F(UserDataTest, FieldsInAnotherOrderLoadTheSameRecord) {
    const std::string shuffled =
        R"({"upgradeWeight":6,"money":12345,"level":17,"BGM":false,"skinUsed":3,"sound":false,)"
        R"("winLevel":4,"upgradeSize":6,"tutorial":false,"treasureSkin":1,"upgradeSpeed":5,)"
        R"("totalSkin":2,"vibrate":true})";
    // No warning may appear either: an unusual field order is ordinary input, not damage.
    EXPECT_TRUE(SameRecord(LoadFrom(shuffled), SampleRecord()));
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(UserDataTest, AbsentFieldsTakeTheirDefaults) {
    UserData expected;
    expected.level = 9;
    expected.BGM = false;
    EXPECT_TRUE(SameRecord(LoadFrom(R"({"level":9,"BGM":false})"), expected));
    // An object without fields is still a readable record, unlike the texts that are no JSON
    // object at all.
    EXPECT_TRUE(SameRecord(LoadFrom("{}"), UserData()));
}

TEST_F(UserDataTest, KeyNamesAreCaseSensitive) {
    // "bgm" is not "BGM", "Money" is not "money": both stay at their defaults.
    EXPECT_TRUE(SameRecord(LoadFrom(R"({"bgm":false,"Money":5})"), UserData()));
}

TEST_F(UserDataTest, WrongTypedFieldKeepsItsDefaultWithAWarning) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Types are matched strictly: 1 is no boolean, 2.5 is not cut to 2, and null is not treated as
    // an absent field. The large numbers are valid JSON but do not fit 32 bits. Plain narrowing
    // would turn 18446744073709551615 into -1 and -2147483649 into 2147483647, so they must be
    // refused before any conversion.
    const Case cases[] = {
        {R"({"money":"lots","level":4})", "money"},
        {R"({"sound":1,"level":4})", "sound"},
        {R"({"level":4,"upgradeSize":2.5})", "upgradeSize"},
        {R"({"level":4,"winLevel":null})", "winLevel"},
        {R"({"level":4,"totalSkin":99999999999})", "totalSkin"},
        {R"({"level":4,"money":18446744073709551615})", "money"},
        {R"({"level":4,"money":-2147483649})", "money"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log.Clear();
        UserData expected;
        // The level stands before the bad field in some texts and after it in others. Getting 4
        // each time shows that one bad field does not stop the rest from being read.
        expected.level = 4;
        EXPECT_TRUE(SameRecord(LoadFrom(c.text), expected));
        EXPECT_EQ(log.Warnings(c.field), 1);
    }
}

TEST_F(UserDataTest, UnreadableTextGivesDefaultsAndIsKept) {
    // The first two do not parse, the second for want of its closing brace. The other three are
    // valid JSON but not objects, and are handled the same way.
    const char* cases[] = {"not json", R"({"money":5)", "[1,2,3]", "42", "\"text\""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        log.Clear();
        EXPECT_TRUE(SameRecord(LoadFrom(text), UserData()));
        EXPECT_EQ(log.Warnings("not readable"), 1);
        EXPECT_EQ(store().GetString(UserData::kUnreadableKey), text);
        // Kept on disk too, so a later crash cannot lose it.
        ASSERT_EQ(backend().LastSaved().count(UserData::kUnreadableKey), 1u);
    }
}

TEST_F(UserDataTest, SavingAfterUnreadableTextKeepsTheOldCopy) {
    // The save writes the defaults over the record's own key, so the copy set aside during the
    // load is the only one left of the old text.
    LoadFrom("garbage").Save();
    EXPECT_EQ(store().GetString(UserData::kKey), kDefaultRecord);
    EXPECT_EQ(store().GetString(UserData::kUnreadableKey), "garbage");
}

// A saved value that could never have been written by a game is repaired when read: the others
// are kept, the repaired record is saved, and the text it came from is kept aside.
TEST_F(UserDataTest, OutOfRangeOrWrongTypedValuesAreRepairedAndTheOldTextKeptAside) {
    struct Case {
        const char* field;
        nlohmann::json stored;
        nlohmann::json repaired;
    };
    // A number outside its range is mostly moved to the nearest end: money -1 becomes 0,
    // upgradeSize 7 becomes 6. The skinUsed and treasureSkin values go back to 0 instead, even
    // from above: skinUsed 6 gives 0, not 5. A wrong type, or a number too big for 32 bits, gives
    // the default, so money 2147483648 becomes 100 rather than INT32_MAX.
    const Case cases[] = {
        {"level", 0, 1},
        {"level", -3, 1},
        {"level", INT32_MIN, 1},
        {"money", -1, 0},
        {"money", "12", 100},
        {"money", nullptr, 100},
        {"money", 2147483648LL, 100},
        {"winLevel", -1, 0},
        {"upgradeSpeed", 0, 1},
        {"upgradeSize", 7, 6},
        {"upgradeWeight", INT32_MAX, 6},
        {"upgradeSpeed", INT32_MIN, 1},
        {"skinUsed", 6, 0},
        {"skinUsed", -1, 0},
        {"totalSkin", 6, 5},
        {"totalSkin", -1, 0},
        {"treasureSkin", 5, 0},
        {"treasureSkin", 9, 0},
        {"treasureSkin", 11, 0},
        {"treasureSkin", -1, 0},
    };
    for (const Case& c : cases) {
        // Assigning a new field appends it, while "level" replaces the 4 in place. Money -1 gives
        // {"level":4,"BGM":false,"money":-1}; level 0 gives {"level":0,"BGM":false}.
        nlohmann::ordered_json stored = {{"level", 4}, {"BGM", false}};
        stored[c.field] = c.stored;
        const std::string text = stored.dump();
        SCOPED_TRACE(text);
        log.Clear();
        const UserData read = LoadFrom(text);
        // Going through the JSON lets one loop look up any field by its name, whatever its type.
        const nlohmann::json fields = nlohmann::json::parse(read.ToJson());
        EXPECT_EQ(fields[c.field], c.repaired);
        // The level cases have overwritten the 4, so there is no untouched level to compare.
        if (std::string(c.field) != "level") {
            EXPECT_EQ(fields["level"], 4);
        }
        EXPECT_EQ(fields["BGM"], false);
        EXPECT_EQ(log.Warnings(c.field), 1);
        // Saved repaired, on disk, with what was there before beside it.
        const auto& saved = backend().LastSaved();
        // The test never calls Save, so what the backend holds was written by the load itself.
        ASSERT_EQ(saved.count(UserData::kKey), 1u);
        EXPECT_EQ(std::get<std::string>(saved.at(UserData::kKey)), read.ToJson());
        ASSERT_EQ(saved.count(UserData::kUnreadableKey), 1u);
        EXPECT_EQ(std::get<std::string>(saved.at(UserData::kUnreadableKey)), text);
    }
}

TEST_F(UserDataTest, ValuesAtTheEndsOfTheirRangesAreKeptAsTheyAre) {
    const std::string text =
        R"({"skinUsed":5,"totalSkin":5,"treasureSkin":10,"level":2147483647,)"
        R"("winLevel":2147483647,"money":2147483647,"upgradeSpeed":6,"upgradeSize":1,)"
        R"("upgradeWeight":6})";
    const UserData read = LoadFrom(text);
    EXPECT_EQ(read.level, INT32_MAX);
    EXPECT_EQ(read.money, INT32_MAX);
    EXPECT_EQ(read.treasureSkin, 10);
    EXPECT_EQ(log.Warnings(), 0);
    // A load that repairs nothing must not write. The boolean fields are absent from this text, so
    // filling in defaults does not count as a repair either.
    EXPECT_EQ(backend().SaveAttempts(), 0);
    EXPECT_FALSE(store().HasKey(UserData::kUnreadableKey));
}

TEST_F(UserDataTest, EachSetAsideCopyTakesTheNextFreeNumber) {
    // "third" is not JSON and has to be set aside, but the plain key and ".1" are both taken. The
    // copy goes to ".2", and neither older copy is overwritten.
    StartEngine(
        {.stored = {{UserData::kKey, std::string("third")},
                    {UserData::kUnreadableKey, std::string("first")},
                    {std::string(UserData::kUnreadableKey) + ".1", std::string("second")}}});
    UserData::Load();
    EXPECT_EQ(store().GetString(UserData::kUnreadableKey), "first");
    EXPECT_EQ(store().GetString(std::string(UserData::kUnreadableKey) + ".1"), "second");
    EXPECT_EQ(store().GetString(std::string(UserData::kUnreadableKey) + ".2"), "third");
    // The warning names the key that was used, so the copy can be found.
    EXPECT_EQ(log.Warnings(".2"), 1);
}

TEST_F(UserDataTest, ARecordStoredAsANumberIsSetAsideAndReplacedByTheDefaults) {
    StartEngine({.stored = {{UserData::kKey, 12345}}});
    EXPECT_TRUE(SameRecord(UserData::Load(), UserData()));
    EXPECT_EQ(log.Warnings("a number"), 1);
    const auto& saved = backend().LastSaved();
    // The copy keeps its stored type: std::get<int> would throw if the number had been turned into
    // text.
    EXPECT_EQ(std::get<int>(saved.at(UserData::kUnreadableKey)), 12345);
    EXPECT_EQ(std::get<std::string>(saved.at(UserData::kKey)), kDefaultRecord);
}

TEST_F(UserDataTest, APendingRewardIsStoredBesideTheRecordOnlyWhileThereIsOne) {
    UserData data;
    data.pendingReward = 337;
    data.pendingWin = true;
    data.Save();
    EXPECT_EQ(store().GetString(UserData::kKey), kDefaultRecord);  // the record's text unchanged
    EXPECT_EQ(store().GetInt(UserData::kPendingRewardKey), 337);
    EXPECT_EQ(store().GetInt(UserData::kPendingWinKey), 1);
    // SameRecord cannot see pending values, so they are compared one by one.
    const UserData read = UserData::Load();
    EXPECT_EQ(read.pendingReward, 337);
    EXPECT_TRUE(read.pendingWin);
    // Saving zero and false has to remove the keys written above. If they stayed, the next load
    // would bring back a reward that is already settled.
    data.pendingReward = 0;
    data.pendingWin = false;
    data.Save();
    EXPECT_FALSE(store().HasKey(UserData::kPendingRewardKey));
    EXPECT_FALSE(store().HasKey(UserData::kPendingWinKey));
}

TEST_F(UserDataTest, ABadPendingRewardIsDroppedWithAWarning) {
    struct Case {
        const char* name;
        engine::StoreValue stored;
    };
    // The text "337" holds a usable number but is not converted; a pending reward has to be stored
    // as an integer.
    const Case cases[] = {{"negative", -5}, {"a text", std::string("337")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The engine is started directly because LoadFrom can store only the record's key. A good
        // record is put beside the bad reward, so the single warning expected below can come only
        // from the reward.
        StartEngine({.stored = {{UserData::kKey, std::string(kDefaultRecord)},
                                {UserData::kPendingRewardKey, c.stored}}});
        EXPECT_EQ(UserData::Load().pendingReward, 0);
        EXPECT_EQ(log.Warnings(), 1);
        EXPECT_EQ(backend().LastSaved().count(UserData::kPendingRewardKey), 0u);
        // The record's own text was fine: nothing of it is set aside.
        EXPECT_EQ(backend().LastSaved().count(UserData::kUnreadableKey), 0u);
    }
}

// Having no record is a normal first start, not damage: reading adds no key to the store and
// attempts no save.
TEST_F(UserDataTest, EmptyStoreLoadsDefaultsAndWritesNothing) {
    EXPECT_TRUE(SameRecord(UserData::Load(), UserData()));
    EXPECT_TRUE(store().Entries().empty());
    EXPECT_EQ(backend().SaveAttempts(), 0);
    EXPECT_TRUE(SameRecord(LoadFrom(""), UserData()));
    EXPECT_EQ(log.Warnings(), 0);
}

}  // namespace
}  // namespace game::test
