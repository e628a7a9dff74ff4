// The broadphase grid against a plain all-pairs test: every box overlapping a query box must be
// visited, for a dense pile, boxes far from the rest (clamped to the edge cells), a spread-out
// world that makes the grid widen its cells, and boxes touching exactly at a face.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/physics/internal/cell_grid.h"

namespace {

using engine::physics::detail::Aabb;
using engine::physics::detail::CellGrid;
using glm::vec3;

CellGrid::Entry MakeEntry(int id, vec3 center, vec3 half) {
    CellGrid::Entry e;
    e.fat = {center - half, center + half};
    e.proxy = id;
    return e;
}

// Every entry overlapping each entry's box is among the visited ones, and each once.
void ExpectNoMissedOverlap(const std::vector<CellGrid::Entry>& entries) {
    CellGrid grid;
    grid.Build(entries);
    for (const CellGrid::Entry& a : entries) {
        std::multiset<int> visited;
        grid.ForEachNear(a.fat, [&](const CellGrid::Entry& b) { visited.insert(b.proxy); });
        for (const CellGrid::Entry& b : entries) {
            if (a.fat.Overlaps(b.fat)) {
                ASSERT_EQ(visited.count(b.proxy), 1u) << a.proxy << " misses " << b.proxy;
            }
        }
    }
}

TEST(CellGrid, VisitsEveryOverlappingBox) {
    struct Case {
        const char* name;
        float spread;  // boxes placed within +-spread
        int outliers;  // boxes thrown very far away
    };
    const Case cases[] = {
        {"dense pile", 2.0f, 0},
        {"far outliers clamp to the edge cells", 2.0f, 5},
        {"spread-out world widens the cells", 5000.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(3);
        std::uniform_real_distribution<float> place(-c.spread, c.spread);
        std::uniform_real_distribution<float> size(0.05f, 0.4f);
        std::vector<CellGrid::Entry> entries;
        for (int i = 0; i < 300; ++i) {
            entries.push_back(MakeEntry(i, {place(random), place(random), place(random)},
                                        {size(random), size(random), size(random)}));
        }
        for (int i = 0; i < c.outliers; ++i) {
            vec3 far{1e6f * float(i + 1), -3e5f, 0.0f};
            entries.push_back(MakeEntry(300 + 2 * i, far, vec3{0.5f}));
            entries.push_back(MakeEntry(301 + 2 * i, far + vec3{0.9f, 0, 0}, vec3{0.5f}));
        }
        ExpectNoMissedOverlap(entries);
    }
}

TEST(CellGrid, BoxesTouchingAtAFaceAreNeighbours) {
    // Equal boxes in a row, each touching the next exactly: the widest box sets the reach, so
    // the neighbour's min corner lies exactly one reach (two cells) below.
    std::vector<CellGrid::Entry> entries;
    for (int i = 0; i < 20; ++i)
        entries.push_back(MakeEntry(i, {0.7f * float(i), 0.0f, 0.0f}, vec3{0.35f}));
    ExpectNoMissedOverlap(entries);
}

TEST(CellGrid, EmptyGridVisitsNothing) {
    CellGrid grid;
    grid.Build({});
    int visits = 0;
    grid.ForEachNear(Aabb{vec3{-1.0f}, vec3{1.0f}}, [&](const CellGrid::Entry&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

}  // namespace
