// The saved record's fields, declared once. Each line gives a field's C++ type, its member and
// its name in the stored text (one and the same), the name of its GameManager property (the
// getter X(), the setter SetX() and the name the runner's set and dump use), its default, and
// the range a value read back must lie in (a UserData constant; booleans take either value).
// The record's members, its stored text, the repair on reading, GameManager's accessors and the
// runner's properties are all made from this list, in its order, which is the stored order.
#pragma once

#define ROLLKICK_RECORD_FIELDS(FIELD)                         \
    FIELD(bool, sound, Sound, true, kAnyValue)                \
    FIELD(bool, vibrate, Vibrate, true, kAnyValue)            \
    FIELD(bool, BGM, BGM, true, kAnyValue)                    \
    FIELD(bool, tutorial, Tutorial, true, kAnyValue)          \
    FIELD(int, skinUsed, SkinUsed, 0, kSkinIndex)             \
    FIELD(int, totalSkin, TotalSkin, 0, kTreasureSkinsOwned)  \
    FIELD(int, treasureSkin, TreasureSkin, 0, kTreasureIndex) \
    FIELD(int, level, Level, 1, kFromOne)                     \
    FIELD(int, winLevel, WinLevel, 0, kFromZero)              \
    FIELD(int, money, Money, 100, kFromZero)                  \
    FIELD(int, upgradeSpeed, UpgradeSpeed, 1, kUpgradeLevel)  \
    FIELD(int, upgradeSize, UpgradeSize, 1, kUpgradeLevel)    \
    FIELD(int, upgradeWeight, UpgradeWeight, 1, kUpgradeLevel)
