// The saved player record: settings, level counters, money and upgrade levels, stored as one
// JSON text under "_data". Only GameManager reads and writes it.
#pragma once

#include <string>

namespace game {

struct UserData {
    static constexpr const char* kKey = "_data";
    // Where an unreadable record text is kept, so a damaged save is never silently destroyed.
    static constexpr const char* kUnreadableKey = "_data_unreadable";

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

    // Stores the whole record and flushes the store.
    void Save() const;
    // The stored record, or the defaults when nothing is stored (not saved until first changed).
    static UserData Load();

    // The stored form: the 13 fields in declared order, no whitespace.
    std::string ToJson() const;
    // Fields are matched by name; absent ones keep their defaults. False when the text is not a
    // JSON object (the record is then left as it was).
    bool FromJson(const std::string& text);
};

}  // namespace game
