// Single-instance components: finding the one in the scene, making one when there is none,
// and giving none for good once an instance has been destroyed.
#include <gtest/gtest.h>

#include "game/core/singleton_component.h"
#include "tests/game/game_fixture.h"

namespace game::test {
namespace {

class Solo : public SingletonComponent<Solo> {
public:
    static constexpr const char* kTypeName = "Solo";
};

using SingletonTest = GameFixture;

TEST_F(SingletonTest, MakesExactlyOneNamedObjectWhenNoneExists) {
    Solo* first = Solo::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name(), "(singleton) Solo");
    EXPECT_TRUE(first->object().survivesSceneChange());
    EXPECT_EQ(Solo::Instance(), first);
    EXPECT_EQ(scene().ObjectCount(), 1u);
    RunFrames(2);
    EXPECT_EQ(Solo::Instance(), first);
    EXPECT_EQ(scene().ObjectCount(), 1u);
}

TEST_F(SingletonTest, FindsTheOneInTheSceneWithoutMarkingIt) {
    LoadScene();
    const size_t objects = scene().ObjectCount();
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->object().name(), "GameManager");
    EXPECT_FALSE(manager->object().survivesSceneChange());
    EXPECT_EQ(scene().ObjectCount(), objects);
}

TEST_F(SingletonTest, InactiveInstanceIsNotFound) {
    engine::Object& sleeping = scene().CreateObject("sleeping");
    sleeping.AddComponent<Solo>();
    sleeping.SetActive(false);
    Solo* found = Solo::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(&found->object(), &sleeping);
    EXPECT_EQ(found->object().name(), "(singleton) Solo");
}

TEST_F(SingletonTest, WithTwoInstancesTheFirstIsReturnedAndMarked) {
    Solo& first = scene().CreateObject("one").AddComponent<Solo>();
    Solo& second = scene().CreateObject("two").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), &first);
    EXPECT_TRUE(first.object().survivesSceneChange());
    EXPECT_FALSE(second.object().survivesSceneChange());
    EXPECT_EQ(scene().ObjectCount(), 2u);
}

TEST_F(SingletonTest, AfterDestructionGivesNoneAndMakesNothing) {
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    scene().Destroy(made->object());
    RunFrames(1);  // destruction happens at the end of the frame
    EXPECT_EQ(Solo::Instance(), nullptr);
    EXPECT_EQ(scene().ObjectCount(), 0u);
    // Not even a fresh instance placed afterwards is handed out.
    scene().CreateObject("late").AddComponent<Solo>();
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST_F(SingletonTest, EachTypeKeepsItsOwnState) {
    Solo* solo = Solo::Instance();
    scene().Destroy(solo->object());
    RunFrames(1);
    ASSERT_EQ(Solo::Instance(), nullptr);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->object().name(), "(singleton) GameManager");
}

TEST_F(SingletonTest, ANewEngineStartsAfresh) {
    scene().Destroy(Solo::Instance()->object());
    RunFrames(1);
    ASSERT_EQ(Solo::Instance(), nullptr);
    StartEngine({});
    EXPECT_NE(Solo::Instance(), nullptr);
}

}  // namespace
}  // namespace game::test
