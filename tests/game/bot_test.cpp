// The bot: its path planner on hand-made tracks, the simulated finger, and whole runs on the
// play stage through the real game flow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/physics/collider.h"
#include "engine/platform/input.h"
#include "game/sim/bot/bot.h"
#include "game/sim/bot/finger.h"
#include "game/sim/bot/path_planner.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

using bot::FloorRect;
using bot::PathPlanner;
using bot::TrackMap;

// A floor 8 wide from z 0 to 60 with a hole in the middle from z 20 to 26.
TrackMap TrackWithAHole() {
    // Rectangles are given as minimum x, maximum x, start z and end z. The hole covers x from -1.5
    // to 1.5, and a strip of floor 2.5 wide is left on either side of it, so the track can be
    // passed both ways.
    TrackMap map;
    map.floor = {{-4, 4, 0, 20}, {-4, -1.5f, 20, 26}, {1.5f, 4, 20, 26}, {-4, 4, 26, 60}};
    map.minX = -4;
    map.maxX = 4;
    map.finishZ = 55;
    return map;
}

// The ball starts at x 0, straight in front of the hole, so holding its line would take it over
// the gap at z 20; the path has to move aside first.
TEST(PathPlanner, NeverCrossesAGapAndReturnsToTheFloorBeyond) {
    const TrackMap map = TrackWithAHole();
    const PathPlanner planner;
    const std::vector<float> path = planner.Plan(map, 0.0f, 10.0f, 0.5f, 5.0f, false);
    // An empty path would let the loop below pass without checking a single point.
    ASSERT_FALSE(path.empty());
    for (size_t i = 0; i < path.size(); ++i) {
        // The plan holds one x per slice and starts at the ball's own z, so the index turns
        // straight into a z along the track.
        const float z = 10.0f + static_cast<float>(i) * planner.sliceLength();
        EXPECT_TRUE(map.Supported(path[i], z, 0.3f)) << "x " << path[i] << " at z " << z;
    }
}

// The start positions force a move. In the first case the ball begins at x -3 and the floor beyond
// z 20 starts at x 0, so it has to travel more than 3 to the right within the 12 units of track
// ahead of it.
TEST(PathPlanner, FollowsAFloorThatShiftsOrNarrowsWithoutAGap) {
    struct Case {
        const char* what;
        std::vector<FloorRect> floor;
        float ballX;
    };
    // One piece across the track at every z, so only the piece's place tells the slices apart.
    const std::vector<Case> cases = {
        {"shifted right", {{-4, 4, 0, 20}, {0, 8, 20, 60}}, -3.0f},
        {"shifted left", {{-4, 4, 0, 20}, {-8, 0, 20, 60}}, 3.0f},
        {"narrowed", {{-4, 4, 0, 20}, {-1, 1, 20, 30}, {-4, 4, 30, 60}}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackMap map;
        map.floor = c.floor;
        // These bounds cover the widest of the cases and are wider than the floor at any single z,
        // so staying inside them is not enough to stay on the floor.
        map.minX = -8;
        map.maxX = 8;
        const PathPlanner planner;
        const std::vector<float> path = planner.Plan(map, c.ballX, 8.0f, 0.5f, 5.0f, false);
        ASSERT_FALSE(path.empty());
        for (size_t i = 0; i < path.size(); ++i) {
            const float z = 8.0f + static_cast<float>(i) * planner.sliceLength();
            EXPECT_TRUE(map.Supported(path[i], z, 0.3f)) << "x " << path[i] << " at z " << z;
        }
    }
}

TEST(PathPlanner, GoesForPropsWithinReachButNotForThoseOverTheEdge) {
    // The first prop lies 4 before the hole and in line with the strip on its right, so fetching
    // it fits a path past the hole. The second can be reached only by leaving the floor, and the
    // support check at the end shows that it does not tempt the path out.
    TrackMap map = TrackWithAHole();
    map.props = {{{2.5f, 0.3f, 16.0f}, 0.3f, {}},
                 {{0.0f, 0.3f, 23.0f}, 0.3f, {}}};  // the second is over the hole
    const PathPlanner planner;
    const std::vector<float> path = planner.Plan(map, 0.0f, 5.0f, 0.5f, 5.0f, true);
    // With slices of 0.5 this is (16 - 5) / 0.5 = 22, the slice that lies at the first prop.
    const size_t at16 = static_cast<size_t>((16.0f - 5.0f) / planner.sliceLength());
    ASSERT_GT(path.size(), at16);
    EXPECT_NEAR(path[at16], 2.5f, 0.6f);
    for (size_t i = 0; i < path.size(); ++i) {
        const float z = 5.0f + static_cast<float>(i) * planner.sliceLength();
        EXPECT_TRUE(map.Supported(path[i], z, 0.3f)) << "z " << z;
    }
}

// Holds with collecting switched on too: a map without floor yields an empty path, which callers
// have to expect.
TEST(PathPlanner, NoFloorGivesNoPlan) {
    EXPECT_TRUE(PathPlanner().Plan(TrackMap{}, 0, 0, 0.5f, 5, true).empty());
}

TEST(PathPlanner, AFloorFarWiderThanTheBallCanSteerKeepsThePlanToWhereTheBallCanGo) {
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float minX, maxX;
    };
    // The second width is finite at both sides, yet 3e38 - (-3e38) overflows a float to infinity.
    // The planner therefore cannot size its work by the floor's width and has to keep to a stretch
    // around the ball.
    const Case cases[] = {
        {"a million wide", -5e5f, 5e5f},
        {"as wide as a float goes", -3e38f, 3e38f},
        {"out to minus infinity", -infinity, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackMap map;
        map.floor = {{c.minX, c.maxX, 0, 60}};
        map.minX = c.minX;
        map.maxX = c.maxX;
        map.props = {{{2.0f, 0.3f, 14.0f}, 0.3f, {}}};
        const PathPlanner planner;
        const std::vector<float> path = planner.Plan(map, 0.0f, 5.0f, 0.5f, 5.0f, true);
        ASSERT_FALSE(path.empty());
        const size_t at14 = static_cast<size_t>((14.0f - 5.0f) / planner.sliceLength());
        ASSERT_GT(path.size(), at14);
        EXPECT_NEAR(path[at14], 2.0f, 0.6f);  // the prop is still worth the detour
        // This also catches a broken number: infinity and NaN both fail the comparison.
        for (float x : path)
            EXPECT_LT(std::fabs(x), 250.0f);
    }
}

TEST(PathPlanner, UsesTheCellsRightAtTheEdgeMarginAndNoneBeyond) {
    // Cells a quarter apart from the floor's left side, so the margin's bound falls on a cell.
    bot::PlanSettings settings;
    // Counted from the floor's left side at -4, the bound -4 + 0.5 = -3.5 is cell 2 and the bound
    // 4 - 0.5 = 3.5 is cell 30. These values are exact in binary, so rounding cannot hide a bound
    // that is wrongly left out or overstepped.
    settings.cellWidth = 0.25f;
    settings.edgeMargin = settings.comfortMargin = 0.5f;
    TrackMap map;
    map.floor = {{-4, 4, 0, 60}};
    map.minX = -4;
    map.maxX = 4;
    // Nine props, one for each slice from z 10 to 14, make the bound itself worth staying on. The
    // row on the right does the same after the path has had 10 units of track to cross over.
    for (float z = 10.0f; z <= 14.0f; z += 0.5f)
        map.props.push_back({{-3.5f, 0.3f, z}, 0.1f, {}});  // on the left bound
    for (float z = 24.0f; z <= 28.0f; z += 0.5f)
        map.props.push_back({{3.5f, 0.3f, z}, 0.1f, {}});    // on the right bound
    // It is 0.25 from the edge, inside the margin of 0.5, and stands between the two rows as bait
    // for a path that ignores the margin.
    map.props.push_back({{-3.75f, 0.3f, 18.0f}, 0.1f, {}});  // too near the edge
    const PathPlanner planner(settings);
    const std::vector<float> path = planner.Plan(map, 0.0f, 2.0f, 0.1f, 5.0f, true);
    // The checked access throws if the plan is too short, so a missing slice fails the test
    // instead of reading past the end. For z 12 the index is (12 - 2) / 0.5 = 20.
    auto at = [&](float z) { return path.at(static_cast<size_t>((z - 2.0f) / 0.5f)); };
    EXPECT_FLOAT_EQ(at(12.0f), -3.5f);
    EXPECT_FLOAT_EQ(at(26.0f), 3.5f);
    for (float x : path) {
        EXPECT_GE(x, -3.5f);
        EXPECT_LE(x, 3.5f);
    }
}

TEST(PathPlanner, BuffersKeptFromPlanToPlanGiveTheSamePlansAsFreshOnes) {
    // A wide track full of props, then a narrow one with a hole and fewer props, then the wide
    // one again further on: nothing of an earlier plan may leak into a later one.
    TrackMap wide;
    wide.floor = {{-10, 10, 0, 80}};
    wide.minX = -10;
    wide.maxX = 10;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i % 7) * 2.5f - 7.5f;
        // Some at exactly half a slice from a slice, so they lie across two.
        wide.props.push_back({{x, 0.3f, 6.0f + static_cast<float>(i) * 1.25f}, 0.3f, {}});
    }
    TrackMap holed = TrackWithAHole();
    holed.props = {{{-2.5f, 0.3f, 12.0f}, 0.3f, {}}, {{2.5f, 0.3f, 30.0f}, 0.3f, {}}};
    struct Case {
        const char* name;
        const TrackMap* map;
        float x, z, speed;
        bool collect;
    };
    // The order matters, because the cases share one set of buffers: the track gets narrower with
    // fewer props, then wide again, and the last start at z 70 lies beyond the floor's end at z
    // 60.
    const Case cases[] = {
        {"wide, collecting", &wide, 0.0f, 5.0f, 5.0f, true},
        {"holed, collecting", &holed, 1.0f, 8.0f, 8.0f, true},
        {"holed, not collecting", &holed, -1.0f, 2.0f, 3.0f, false},
        {"wide again, slow", &wide, 4.0f, 20.25f, 0.5f, true},
        {"past the end", &holed, 0.0f, 70.0f, 5.0f, true},
    };
    const PathPlanner planner;
    bot::PlanBuffers buffers;
    // The value left in here must be gone after the first plan, which shows that the output is
    // replaced and not appended to.
    std::vector<float> path = {99.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planner.Plan(*c.map, c.x, c.z, 0.5f, c.speed, c.collect, &buffers, &path);
        // The call without buffers is the reference. The comparison is exact, since reusing memory
        // must not change even the last bit.
        EXPECT_EQ(path, planner.Plan(*c.map, c.x, c.z, 0.5f, c.speed, c.collect));
    }
}

TEST(TrackMap, FloorAcrossTheTrackJoinsTouchingPiecesInAnyOrder) {
    using bot::Span;
    struct Case {
        const char* name;
        std::vector<FloorRect> floor;
        std::vector<std::pair<float, float>> spans;  // at z 5
    };
    // A gap of 0.005 is bridged while a gap of 1 is kept, and the spans come out from left to
    // right whatever the order of the pieces. A piece counts at both of its ends: at z 5 the one
    // ending there and the one starting there join into -1 to 2, so no seam opens between
    // consecutive pieces.
    const Case cases[] = {
        {"none here", {{-4, 4, 10, 20}}, {}},
        {"side by side, given right to left", {{1, 3, 0, 10}, {-1, 1, 0, 10}}, {{-1, 3}}},
        {"nearly touching", {{-1, 1, 0, 10}, {1.005f, 3, 0, 10}}, {{-1, 3}}},
        {"apart", {{2, 3, 0, 10}, {-1, 1, 0, 10}}, {{-1, 1}, {2, 3}}},
        {"one inside another", {{-4, 4, 0, 10}, {-1, 1, 0, 10}, {6, 7, 5, 6}}, {{-4, 4}, {6, 7}}},
        {"ends at z", {{-1, 1, 0, 5}, {1, 2, 5, 9}}, {{-1, 2}}},
    };
    std::vector<Span> spans = {{-100, 100}, {200, 300}, {400, 500}};  // left from before
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bot::JoinedSpansAt(c.floor, 5.0f, &spans);
        std::vector<std::pair<float, float>> got;
        for (const Span& span : spans)
            got.emplace_back(span.minX, span.maxX);
        EXPECT_EQ(got, c.spans);
    }
}

class TrackReading : public GameFixture {};

TEST_F(TrackReading, AFloorPieceAtNoFinitePlaceIsLeftOutWithAnError) {
    engine::Object& root = scene().CreateObject("Level");
    engine::Object& good = scene().CreateObject("Floor", &root);
    // Centred here, the collider below covers x -4 to 4 and z 0 to 20, with its top at height 0.
    good.transform().SetLocalPosition({0.0f, -0.5f, 10.0f});
    good.AddComponent<engine::BoxCollider>().SetSize({8.0f, 1.0f, 20.0f});
    engine::Object& far = scene().CreateObject("FarFloor", &root);
    far.transform().SetLocalPosition({static_cast<float>(-1e39), -0.5f, 10.0f});  // -infinity
    far.AddComponent<engine::BoxCollider>().SetSize({8.0f, 1.0f, 20.0f});
    // Drops what building the scene may have logged, so that the count below covers the reading
    // alone.
    log.Clear();
    const TrackMap map = bot::ReadTrack(root);
    ASSERT_EQ(map.floor.size(), 1u);
    // The bounds come from the remaining piece; had the far one been counted, the minimum would be
    // minus infinity.
    EXPECT_FLOAT_EQ(map.minX, -4.0f);
    EXPECT_FLOAT_EQ(map.maxX, 4.0f);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("FarFloor"), std::string::npos) << log.messages[0];
    EXPECT_FALSE(PathPlanner().Plan(map, 0.0f, 2.0f, 0.5f, 5.0f, true).empty());
}

TEST(Finger, PressesFirstThenSlidesAndPressesAgainWhenOutOfScreen) {
    engine::Input input;
    bot::Finger finger(input, 1000, 2000);
    // A slide with no finger down just presses at the middle of the screen, and its distance is
    // not applied: x is 500, not 550. The next one moves to 500 + 120 = 620, and a further 400
    // would reach 1020 on a screen 1000 wide.
    finger.Slide(50.0f);
    // Went down, held and went up are states of one frame, so each slide gets a frame of its own
    // before it is read.
    input.BeginFrame();
    EXPECT_TRUE(input.Pointer().wentDown);
    EXPECT_FLOAT_EQ(input.Pointer().x, 500.0f);
    finger.Slide(120.0f);
    input.BeginFrame();
    EXPECT_TRUE(input.Pointer().held);
    EXPECT_FLOAT_EQ(input.Pointer().x, 620.0f);
    finger.Slide(400.0f);  // past the edge: lifted
    input.BeginFrame();
    EXPECT_TRUE(input.Pointer().wentUp);
    EXPECT_FALSE(finger.down());
    finger.Slide(10.0f);
    input.BeginFrame();
    EXPECT_TRUE(input.Pointer().wentDown);
    EXPECT_FLOAT_EQ(input.Pointer().x, 500.0f);
}

// One bot run over the play fixture's first stage; its stage line.
nlohmann::json BotLine(bot::Policy policy, int fps) {
    bot::BotOptions options;
    options.firstStage = options.lastStage = 1;
    options.policy = policy;
    options.fps = fps;
    options.assetsFolder = kTestData / "play";
    std::ostringstream out, err;
    LogCapture quiet;
    EXPECT_EQ(bot::RunBot(options, out, err), 0) << err.str();
    // The output has one JSON object per line: the stage's line comes first, and the summary
    // follows because a single stage was asked for.
    std::istringstream lines(out.str());
    std::string first, summary;
    std::getline(lines, first);
    std::getline(lines, summary);
    // Parsing throws on an empty line, so a run that printed too little fails here or just below.
    EXPECT_TRUE(nlohmann::json::parse(summary).contains("summary"));
    return nlohmann::json::parse(first);
}

TEST(BotRun, CollectWinsStraightWinsAndOffLosesAtAnyFrameRate) {
    for (int fps : {30, 60, 120}) {
        SCOPED_TRACE("fps " + std::to_string(fps));
        const nlohmann::json collect = BotLine(bot::Policy::Collect, fps);
        EXPECT_EQ(collect["result"], "win");
        EXPECT_EQ(collect["props"], 3);
        EXPECT_EQ(collect["propsTotal"], 3);
        EXPECT_EQ(collect["coins"], 15);
        EXPECT_GT(collect["walls"].get<int>(), 0);
        // The reward is cut to a whole number, not rounded: a multiplier of 1.5 gives 172.5 and so
        // 172.
        EXPECT_EQ(collect["reward"].get<int>(),
                  static_cast<int>(collect["multiplier"].get<float>() * 115.0f));
        EXPECT_EQ(BotLine(bot::Policy::Straight, fps)["result"], "win");  // all props in line
        EXPECT_EQ(BotLine(bot::Policy::Off, fps)["result"], "lose");
    }
}

// The first stage lies after the last. The run returns 2, where a completed one returns 0, and
// writes the reason to the error stream.
TEST(BotRun, RefusesUnusableOptions) {
    bot::BotOptions options;
    options.firstStage = 3;
    options.lastStage = 2;
    std::ostringstream out, err;
    EXPECT_EQ(bot::RunBot(options, out, err), 2);
    EXPECT_NE(err.str().find("stages"), std::string::npos);
}

}  // namespace
}  // namespace game::test
