// The contact index's flat table against a plain map: keys that share probe runs, erases from
// the middle of a run (later cells must move back into the gap), re-inserts and growth.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

#include "engine/physics/internal/pair_table.h"

namespace {

using engine::physics::detail::PairTable;

// Every key ever used reads back what the reference map holds, or missing.
void ExpectSame(const PairTable& table, const std::map<uint64_t, uint32_t>& reference,
                const std::map<uint64_t, bool>& used) {
    ASSERT_EQ(table.size(), reference.size());
    for (const auto& [key, unused] : used) {
        auto it = reference.find(key);
        uint32_t expected = it == reference.end() ? PairTable::kMissing : it->second;
        ASSERT_EQ(table.Find(key), expected) << "key " << key;
    }
}

TEST(PairTable, MatchesAMapThroughMixedSetsAndErases) {
    PairTable table;
    std::map<uint64_t, uint32_t> reference;
    std::map<uint64_t, bool> used;
    std::mt19937 random(7);
    // Few distinct shapes, so pairs repeat and probe runs get long while the table grows.
    std::uniform_int_distribution<uint32_t> shape(0, 60);
    for (uint32_t round = 0; round < 20000; ++round) {
        uint32_t a = shape(random);
        uint32_t b = shape(random);
        if (a == b) continue;
        uint64_t key = uint64_t(std::min(a, b)) << 32 | std::max(a, b);
        used[key] = true;
        if (random() % 3 == 0) {
            table.Erase(key);
            reference.erase(key);
        } else {
            table.Set(key, round);
            reference[key] = round;
        }
        if (round % 500 == 0) ExpectSame(table, reference, used);
    }
    ExpectSame(table, reference, used);
}

TEST(PairTable, EmptyTableFindsNothingAndIgnoresErases) {
    PairTable table;
    table.Erase(5);
    EXPECT_EQ(table.Find(5), PairTable::kMissing);
    EXPECT_EQ(table.size(), 0u);
}

}  // namespace
