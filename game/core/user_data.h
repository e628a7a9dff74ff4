// The saved player record: settings, level counters, money and upgrade levels, stored as one
// JSON text under "_data", with the win and reward of a level not yet counted beside it. Only
// GameManager reads and writes it.
#pragma once

#include <string>
#include <vector>

namespace game {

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

    bool sound = true;
    bool vibrate = true;
    bool BGM = true;
    bool tutorial = true;
    int skinUsed = 0;
    int totalSkin = 0;
    int treasureSkin = 0;
    int level = 1;
    int winLevel = 0;
    int money = 100;
    int upgradeSpeed = 1;
    int upgradeSize = 1;
    int upgradeWeight = 1;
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
