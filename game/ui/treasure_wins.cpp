/*
 * Turns the win count, treasure index and ownership flags into a distance in wins, then into the
 * shop's wording; no state is kept between calls.
 */
#include "game/ui/treasure_wins.h"

namespace game {

namespace {

constexpr int kWinsPerTreasure = 5;
constexpr int kFirstTreasureSkin = 1;
constexpr int kLastTreasureSkin = 5;
constexpr int kLastTreasureIndex = kLastTreasureSkin - 1;

bool Owned(std::span<const bool> owned, int skin) {
    return skin >= 0 && skin < static_cast<int>(owned.size()) && owned[skin];
}

// The treasure skin after `skin`, in turn over 1 to 5.
int NextInTurn(int skin) {
    return skin >= kLastTreasureSkin ? kFirstTreasureSkin : skin + 1;
}

}  // namespace

std::optional<int> WinsToUnlock(int skin, int treasure, int wins, std::span<const bool> owned) {
    if (treasure < 0 || treasure > kLastTreasureIndex) return std::nullopt;
    if (skin < kFirstTreasureSkin || skin > kLastTreasureSkin) return std::nullopt;
    // Stays within 0 to 4 even for a negative count: 7 gives 2, -1 gives 4.
    const int cycle = ((wins % kWinsPerTreasure) + kWinsPerTreasure) % kWinsPerTreasure;
    const int toNext = kWinsPerTreasure - cycle;
    const int next = treasure + 1;
    // The next claim also opens every owned cell.
    if (skin == next || Owned(owned, skin)) return toNext;
    int treasuresBefore = 1;  // the next one's
    // Ends because both skins lie in 1 to 5. With treasure 3, skin 2, 7 wins and only skin 1
    // owned, it counts 5 and skips 1: 3 + 5 * 2 = 13.
    for (int s = NextInTurn(next); s != skin; s = NextInTurn(s)) {
        if (!Owned(owned, s)) ++treasuresBefore;
    }
    return toNext + kWinsPerTreasure * treasuresBefore;
}

std::string UnlockText(std::optional<int> wins) {
    if (!wins) return "NO TREASURE LEFT TO WIN IT";
    return std::to_string(*wins) + (*wins == 1 ? " MORE WIN TO UNLOCK" : " MORE WINS TO UNLOCK");
}

}  // namespace game
