// The saved player record: its exact stored form, reading it back whatever the field order,
// absent and wrong-typed fields, damaged text, and when it is first written.
#include <gtest/gtest.h>

#include <string>

#include "game/core/user_data.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

bool SameRecord(const UserData& a, const UserData& b) {
    return a.ToJson() == b.ToJson();
}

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

TEST_F(UserDataTest, SavedRecordLoadsBackUnchanged) {
    SampleRecord().Save();
    EXPECT_TRUE(SameRecord(UserData::Load(), SampleRecord()));
}

TEST_F(UserDataTest, FieldsInAnotherOrderLoadTheSameRecord) {
    const std::string shuffled =
        R"({"upgradeWeight":6,"money":12345,"level":17,"BGM":false,"skinUsed":3,"sound":false,)"
        R"("winLevel":4,"upgradeSize":6,"tutorial":false,"treasureSkin":1,"upgradeSpeed":5,)"
        R"("totalSkin":2,"vibrate":true})";
    EXPECT_TRUE(SameRecord(LoadFrom(shuffled), SampleRecord()));
    EXPECT_EQ(log.Warnings(), 0);
}

TEST_F(UserDataTest, AbsentFieldsTakeTheirDefaults) {
    UserData expected;
    expected.level = 9;
    expected.BGM = false;
    EXPECT_TRUE(SameRecord(LoadFrom(R"({"level":9,"BGM":false})"), expected));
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
        expected.level = 4;
        EXPECT_TRUE(SameRecord(LoadFrom(c.text), expected));
        EXPECT_EQ(log.Warnings(c.field), 1);
    }
}

TEST_F(UserDataTest, UnreadableTextGivesDefaultsAndIsKept) {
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
    LoadFrom("garbage").Save();
    EXPECT_EQ(store().GetString(UserData::kKey), kDefaultRecord);
    EXPECT_EQ(store().GetString(UserData::kUnreadableKey), "garbage");
}

TEST_F(UserDataTest, EmptyStoreLoadsDefaultsAndWritesNothing) {
    EXPECT_TRUE(SameRecord(UserData::Load(), UserData()));
    EXPECT_TRUE(store().Entries().empty());
    EXPECT_EQ(backend().SaveAttempts(), 0);
    EXPECT_TRUE(SameRecord(LoadFrom(""), UserData()));
    EXPECT_EQ(log.Warnings(), 0);
}

}  // namespace
}  // namespace game::test
