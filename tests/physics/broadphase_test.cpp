// The broadphase's pair order decides the contact order and so the solve order: it must be the
// order a sweep along x finds the pairs in, whatever structure finds them. A brute-force sweep
// over a small scene of boxes (some static, one floor-sized) is the reference, for a first search
// where every proxy is new and for later ones where a few or many moved and some pairs are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/physics/internal/broadphase.h"

namespace {

using engine::physics::detail::Aabb;
using engine::physics::detail::Broadphase;
using engine::physics::detail::PairTable;
using glm::vec3;

struct Box {
    Aabb fat;
    bool isStatic = false;
    bool large = false;
    bool moved = true;
    bool alive = true;
};

uint64_t Key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

// The order a sweep along x finds new pairs in: by the moved box's index; a small box's
// neighbours from the nearest below it in x, then above, then the large boxes; a large box's
// small ones upwards in x, then the other large ones. Box i is shape i.
std::vector<uint64_t> ReferencePairs(const std::vector<Box>& boxes, const PairTable& known) {
    std::vector<int> order;
    std::vector<int> large;
    for (int i = 0; i < int(boxes.size()); ++i) {
        if (boxes[i].alive) (boxes[i].large ? large : order).push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return boxes[a].fat.min.x < boxes[b].fat.min.x; });
    std::vector<uint64_t> pairs;
    auto emit = [&](int a, int b) {
        if (boxes[a].isStatic && boxes[b].isStatic) return;
        if (boxes[b].moved && b < a) return;
        if (!boxes[a].fat.Overlaps(boxes[b].fat)) return;
        uint64_t key = Key(uint32_t(a), uint32_t(b));
        if (known.Find(key) == PairTable::kMissing) pairs.push_back(key);
    };
    for (int a = 0; a < int(boxes.size()); ++a) {
        if (!boxes[a].moved || !boxes[a].alive) continue;
        if (boxes[a].large) {
            for (int b : order)
                emit(a, b);
        } else {
            int at = int(std::find(order.begin(), order.end(), a) - order.begin());
            for (int j = at - 1; j >= 0; --j)
                emit(a, order[j]);
            for (int j = at + 1; j < int(order.size()); ++j)
                emit(a, order[j]);
        }
        for (int b : large) {
            if (b != a) emit(a, b);
        }
    }
    return pairs;
}

TEST(Broadphase, NewPairsComeInSweepOrder) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-20.0f, 20.0f);
    std::uniform_real_distribution<float> yz(-1.5f, 1.5f);
    std::uniform_real_distribution<float> half(0.2f, 0.6f);
    std::vector<Box> boxes;
    for (int i = 0; i < 120; ++i) {
        vec3 c{x(random), yz(random), yz(random)};
        vec3 h{half(random), half(random), half(random)};
        // One long bar among them stays out of the grid; every tenth box is static.
        if (i == 7) h.x = 5.0f;
        if (i == 41) c.y = 1.0f;  // clear of the floor until it moves onto it
        boxes.push_back({{c - h, c + h}, i % 10 == 0, false, true});
    }
    boxes.push_back({{vec3{-30.0f, -3.0f, -3.0f}, vec3{30.0f, -1.0f, 3.0f}}, true, true, true});
    Broadphase broadphase;
    for (uint32_t i = 0; i < boxes.size(); ++i)
        broadphase.Create(boxes[i].fat, i, boxes[i].isStatic);

    PairTable known;
    std::vector<uint64_t> pairs;
    broadphase.FindNewPairs(known, &pairs);
    std::vector<uint64_t> expected = ReferencePairs(boxes, known);
    ASSERT_GT(expected.size(), 50u);
    EXPECT_EQ(pairs, expected);

    // Half of those pairs become known. Then later searches: a few boxes move (they are tested
    // against every proxy), many move (the grid again), none moves.
    for (size_t i = 0; i < pairs.size(); i += 2)
        known.Set(pairs[i], uint32_t(i));
    std::vector<int> many;
    for (int i = 1; i < 120; i += 3)
        many.push_back(i);
    const std::vector<std::vector<int>> movers = {{7, 40, 41}, many, {}};
    for (const std::vector<int>& moving : movers) {
        for (Box& b : boxes)
            b.moved = false;
        for (int i : moving) {
            // One of them goes far along x, one down onto the floor.
            vec3 shift{i == 40 ? 15.0f : 0.3f, i == 41 ? -2.5f : 0.1f, 0.0f};
            boxes[i].fat = {boxes[i].fat.min + shift, boxes[i].fat.max + shift};
            boxes[i].moved = true;
            broadphase.Update(i, boxes[i].fat, boxes[i].isStatic);
        }
        broadphase.FindNewPairs(known, &pairs);
        expected = ReferencePairs(boxes, known);
        EXPECT_EQ(expected.empty(), moving.empty()) << moving.size() << " moved";
        EXPECT_EQ(pairs, expected) << moving.size() << " moved";
        for (size_t i = 0; i < pairs.size(); i += 2)
            known.Set(pairs[i], uint32_t(i));
    }
}

// A search with nothing moved skips re-sorting, but a destroyed proxy shifts the sweep places of
// those after it: the next search, where one box moves, must still rank its pairs by the new
// places.
TEST(Broadphase, SearchesAfterARemovalKeepTheSweepOrder) {
    std::vector<Box> boxes;
    for (int i = 0; i < 12; ++i) {
        vec3 c{0.6f * float(i), 0.0f, 0.0f};
        boxes.push_back({{c - vec3{0.5f}, c + vec3{0.5f}}, false, false, true});
    }
    Broadphase broadphase;
    for (uint32_t i = 0; i < boxes.size(); ++i)
        broadphase.Create(boxes[i].fat, i, false);
    PairTable known;
    std::vector<uint64_t> pairs;
    broadphase.FindNewPairs(known, &pairs);
    broadphase.FindNewPairs(known, &pairs);  // nothing moved
    EXPECT_TRUE(pairs.empty());
    for (Box& b : boxes)
        b.moved = false;
    broadphase.Destroy(2);
    boxes[2].alive = false;
    broadphase.FindNewPairs(known, &pairs);  // nothing moved, one fewer
    EXPECT_TRUE(pairs.empty());
    // Box 7 moves onto box 4, among pairs none of which is known.
    boxes[7].fat = {boxes[7].fat.min - vec3{1.7f, 0, 0}, boxes[7].fat.max - vec3{1.7f, 0, 0}};
    boxes[7].moved = true;
    broadphase.Update(7, boxes[7].fat, false);
    broadphase.FindNewPairs(known, &pairs);
    std::vector<uint64_t> expected = ReferencePairs(boxes, known);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(pairs, expected);
}

}  // namespace
