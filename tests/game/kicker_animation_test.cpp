// The kicker's character: its template and animation states as the game plays them in a built
// level. Every part a state animates exists, the kick ends in the win dance through its event,
// the kick leg is fastest when the game kicks the ball, and the feet stay out of the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/player_follow.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

constexpr double kKickTime =
    1.33;  // the ball's finish routine kicks this long after the kick starts

// The object a path of child names leads to ("" is the root itself); null if none.
engine::Object* FindPath(engine::Object& root, const std::string& path) {
    engine::Object* at = &root;
    size_t from = 0;
    while (at && from < path.size()) {
        const size_t slash = std::min(path.find('/', from), path.size());
        at = at->FindChild(path.substr(from, slash - from));
        from = slash + 1;
    }
    return at;
}

// The angle of the turn from one rotation to another.
float DegreesBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

// Lowest world height of a block whose local scale is its size.
float LowestPoint(const engine::Object& block) {
    const glm::mat4 world = block.transform().WorldMatrix();
    float lowest = std::numeric_limits<float>::max();
    for (float x : {-0.5f, 0.5f}) {
        for (float y : {-0.5f, 0.5f}) {
            for (float z : {-0.5f, 0.5f})
                lowest = std::min(lowest, (world * glm::vec4(x, y, z, 1.0f)).y);
        }
    }
    return lowest;
}

class KickerCharacterTest : public GameFixture {
protected:
    // A built level, its kicker standing still (nothing runs until play starts).
    void SetUp() override {
        GameFixture::SetUp();
        Boot();
        PlayerFollow* follow = scene().FindObjectOfType<PlayerFollow>();
        ASSERT_NE(follow, nullptr);
        kicker = &follow->object();
        animator = kicker->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        ASSERT_NE(animator->animations, nullptr);
    }
    engine::Object& Part(const std::string& path) {
        engine::Object* part = FindPath(*kicker, path);
        EXPECT_NE(part, nullptr) << path;
        return part ? *part : *kicker;
    }
    // Frames until the kicker has been in the state for `seconds`; calls each(time) after each.
    template <class Each>
    void PlayAndWatch(const std::string& state, double seconds, Each&& each) {
        ASSERT_TRUE(animator->Play(state));
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int frame = 1; frame <= frames; ++frame) {
            RunFrames(1);
            each(frame * kFrame);
        }
    }

    engine::Object* kicker = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(KickerCharacterTest, TheTemplateCarriesTheStatesTheGameNames) {
    EXPECT_EQ(animator->stateName(), "Idle");  // its default, from the level build on
    for (const char* state : {"Idle", "Run", "Super_Kick", "Win", "Fall"})
        EXPECT_TRUE(animator->HasState(state)) << state;
    auto* body = kicker->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    auto* trigger = kicker->GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    engine::Object* ball = kicker->GetComponent<PlayerFollow>()->target.get();
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->CompareTag("Player"));
    EXPECT_EQ(ball->parent(), kicker->parent());
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(KickerCharacterTest, EveryPartEveryStateAnimatesExists) {
    for (const engine::AnimationState& state : animator->animations->states()) {
        SCOPED_TRACE(state.name);
        ASSERT_FALSE(state.tracks.empty());
        for (const engine::AnimationTrack& track : state.tracks) {
            const std::string& path = animator->animations->partPaths()[track.part];
            EXPECT_NE(FindPath(*kicker, path), nullptr) << path;
            EXPECT_FALSE(path.empty()) << "the kicker's own object is PlayerFollow's to move";
        }
        PlayAndWatch(state.name, 1.0, [](double) {});
    }
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(KickerCharacterTest, TheKickEndsInTheWinDanceThroughStopMove) {
    const engine::AnimationSet& set = *animator->animations;
    const engine::AnimationState& kick = set.states()[set.FindState("Super_Kick")];
    // Not a next state: the end event is what leads on to the dance.
    EXPECT_EQ(kick.next, -1);
    EXPECT_FALSE(kick.loop);
    double danceFrom = 0.0;
    PlayAndWatch("Super_Kick", kick.length + 0.5, [&](double time) {
        if (danceFrom == 0.0 && animator->stateName() == "Win") danceFrom = time;
    });
    EXPECT_EQ(animator->stateName(), "Win");
    EXPECT_NEAR(danceFrom, kick.length, kFrame);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

TEST_F(KickerCharacterTest, TheKickLegSwingsFastestWhenTheBallIsKicked) {
    engine::Transform& leg = Part("Hips/LegR").transform();
    glm::quat previous = leg.localRotation();
    double fastestAt = 0.0;
    float fastest = 0.0f;
    float atTheKick = 180.0f;  // degrees from hanging straight down, in the frame nearest it
    PlayAndWatch("Super_Kick", 2.0, [&](double time) {
        const float turned = DegreesBetween(previous, leg.localRotation());
        if (turned > fastest) fastest = turned, fastestAt = time;
        if (std::fabs(time - kKickTime) <= 0.5 * kFrame)
            atTheKick = DegreesBetween(leg.localRotation(), glm::quat(1, 0, 0, 0));
        previous = leg.localRotation();
    });
    // The frame that turned the most ends within a frame of the kick.
    EXPECT_NEAR(fastestAt, kKickTime, 1.5 * kFrame);
    // Swinging through: the leg hangs about straight down at that moment.
    EXPECT_LT(atTheKick, 5.0f);
}

TEST_F(KickerCharacterTest, FeetStayOnOrAboveTheGround) {
    struct Case {
        const char* state;
        double seconds;
        float touchesWithin;  // the lowest point reached is at most this high
    };
    for (const Case& c : {Case{"Run", 2.0, 0.02f}, Case{"Idle", 3.0, 1e-3f},
                          Case{"Super_Kick", 2.4, 1e-3f}, Case{"Win", 2.0, 1e-3f}}) {
        SCOPED_TRACE(c.state);
        std::vector<engine::Object*> feet;
        for (const char* path : {"Hips/LegL/ShoeLBlock", "Hips/LegR/ShoeRBlock",
                                 "Hips/LegL/LegLBlock", "Hips/LegR/LegRBlock"})
            feet.push_back(&Part(path));
        float lowest = std::numeric_limits<float>::max();
        PlayAndWatch(c.state, c.seconds, [&](double time) {
            EXPECT_FLOAT_EQ(kicker->transform().position().y, 0.0f);
            for (engine::Object* foot : feet) {
                const float y = LowestPoint(*foot);
                EXPECT_GE(y, -1e-4f) << foot->name() << " at " << time << " s";
                lowest = std::min(lowest, y);
            }
        });
        EXPECT_LE(lowest, c.touchesWithin);  // and they do come down to it
    }
}

}  // namespace
}  // namespace game::test
