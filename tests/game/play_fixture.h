// A level of the small test stage, built and ready to play: the ball, the kicker and the camera
// rig at hand, and helpers that start the run and steer with the pointer.
#pragma once

#include "engine/physics/rigidbody.h"
#include "game/level/camera_movement.h"
#include "game/level/level_controller.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "tests/game/game_fixture.h"

namespace game::test {

class PlayFixture : public GameFixture {
protected:
    // Builds stage `level` of the play fixture on a screen of that width, with these upgrades.
    void BootPlay(int level = 1, int width = 1080, int speed = 1, int size = 1, int weight = 1) {
        EngineSetup setup;
        setup.assets = kTestData / "play";
        setup.width = width;
        setup.stored = {{"_data", "{\"level\":" + std::to_string(level) +
                                      ",\"upgradeSpeed\":" + std::to_string(speed) +
                                      ",\"upgradeSize\":" + std::to_string(size) +
                                      ",\"upgradeWeight\":" + std::to_string(weight) + "}"}};
        StartEngine(setup);
        Boot();
        // The skin swap's ball sets itself up on its first frame.
        ASSERT_TRUE(RunUntil([&] { return Ball() && Ball()->started(); }, 10));
    }
    void StartRun() {
        manager().IsGameplay = true;
        Kicker().StartRun();
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Sideways travel of the ball after one press and one drag of `pixels`.
    float DragTravel(float pixels) {
        const float x0 = BallAt().x;
        input().TouchBegan(0, 300.0f, 500.0f);
        RunFrames(1);
        input().TouchMoved(0, 300.0f + pixels, 500.0f);
        RunFrames(3);
        return BallAt().x - x0;
    }

    LevelController& Level() { return *manager().LevelController.get(); }
    PlayerControl* Ball() { return Level().playerControl.get(); }
    engine::Rigidbody& Body() { return *Ball()->rb.get(); }
    PlayerFollow& Kicker() { return *Level().playerFollow.get(); }
    CameraMovement& Rig() { return *manager().camMove.get(); }
    glm::vec3 BallAt() { return Ball()->transform().position(); }
    engine::Input& input() { return engine().input(); }
};

}  // namespace game::test
