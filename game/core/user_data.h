// The saved player record: settings, level counters, money and upgrade levels, stored as one
// JSON text under "_data", with the win and reward of a level not yet counted beside it. Only
// GameManager reads and writes it.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "game/core/record_fields.h"

namespace game {

// Where a saved value read back must lie: from low to high, or exactly alsoValid. A value
// outside becomes fallback where one is given, else the nearer end.
struct RecordValueRange {
    int low = INT_MIN;
    int high = INT_MAX;
    std::optional<int> fallback = std::nullopt;
    std::optional<int> alsoValid = std::nullopt;
};

struct UserData {
    static constexpr const char* kKey = "_data";
    // Where a record text that could not be kept as it was is set aside (then "<key>.1",
    // "<key>.2", ...), so a damaged or repaired save is never silently destroyed.
    static constexpr const char* kUnreadableKey = "_data_unreadable";
    // Coins won but not yet credited to money: a level's reward is saved here the moment the
    // level is won (or lost), and moves into money as the coins fly, or at the next start.
    static constexpr const char* kPendingRewardKey = "PendingReward";
    // Set (to 1) from the moment a level is won until Level and WinLevel count the win.
    static constexpr const char* kPendingWinKey = "PendingWin";

    // The ranges a saved value must lie in.
    static constexpr int kSkinCount = 6;   // skins 0 to 5
    static constexpr int kMaxUpgrade = 6;  // an upgrade track runs from level 1 to 6
    static constexpr int kTreasureSkins = 5;
    static constexpr int kAllTreasuresWon = 10;  // the treasure index once skins 1 to 5 are owned

    static constexpr RecordValueRange kAnyValue{};
    // A skin index outside the skins would dress the ball in nothing: back to the first one.
    static constexpr RecordValueRange kSkinIndex{0, kSkinCount - 1, 0};
    static constexpr RecordValueRange kTreasureSkinsOwned{0, kTreasureSkins};
    // 0 to 4 while skin T + 1 is still to be won, the "all won" mark after the last one.
    static constexpr RecordValueRange kTreasureIndex{0, kTreasureSkins - 1, 0, kAllTreasuresWon};
    static constexpr RecordValueRange kFromOne{1};
    static constexpr RecordValueRange kFromZero{0};
    static constexpr RecordValueRange kUpgradeLevel{1, kMaxUpgrade};

#define ROLLKICK_RECORD_MEMBER(Type, member, Property, initial, range) Type member = initial;
    ROLLKICK_RECORD_FIELDS(ROLLKICK_RECORD_MEMBER)
#undef ROLLKICK_RECORD_MEMBER
    // Not part of the record's text: stored under their own keys, only while set.
    int pendingReward = 0;
    bool pendingWin = false;

    // Stores the whole record and what is pending, and flushes the store: one save.
    void Save() const;
    // The stored record, or the defaults when nothing is stored (not saved until first changed).
    // A record with wrong-typed or out-of-range values is repaired (with a warning per value),
    // the repaired record is saved, and the text it was read from is kept aside.
    static UserData Load();

    // The stored form: the 13 fields in declared order, no whitespace.
    std::string ToJson() const;
    // Fields are matched by name; absent ones keep their defaults, wrong-typed ones take them
    // (with a warning). False when the text is not a JSON object (the record is then left as
    // it was).
    bool FromJson(const std::string& text);
    // Brings every value into its range, warning about each one it changes; the names of the
    // fields changed.
    std::vector<std::string> Repair();
};

}  // namespace game
