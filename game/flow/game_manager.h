// The course of the game: fits the camera at start, configures the device and loads the saved
// record at start-up, builds levels, and runs the finish flow with its reward. What the level
// and the screens share of it (the saved record, the run of the current level) is its session.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resource_request.h"
#include "engine/resources/template.h"
#include "engine/scene/refs.h"
#include "game/core/singleton_component.h"
#include "game/level/game_session.h"
#include "game/level/level_controller.h"

namespace game {

class GameManager : public SingletonComponent<GameManager, GameSession> {
public:
    ENGINE_COMPONENT(GameManager, GameSession)
    static constexpr const char* kTypeName = "GameManager";

    // Links set in the scene.
    engine::ObjectRef environment;
    engine::ObjectRef objectParent;
    bool isTesting = false;
    int testStage = 0;
    float height = 40.0f;  // horizontal field of view the camera must cover, degrees
    engine::ObjectRef player;
    std::vector<engine::SkyMaterial> skybox;

    // What the last level build chose (for tools and tests).
    std::optional<int> builtStage;
    std::optional<int> askedStage;  // the stage the last build asked for
    std::optional<int> appliedSky;
    std::optional<std::string> appliedTheme;  // the StageLight's theme, if the stage has one

    engine::Routine Preload() override;
    engine::Routine LoadLevel() override;
    double StageWaitSeconds() const override;
    // The failed tries of the stage the build asked for (0 before any build).
    int StageFetchFailures() const;
    void FinishGame(bool win) override;
    float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);

    // Vertical field of view that shows hFov degrees across at this aspect, in single precision.
    static float VerticalFov(float hFovDegrees, float aspect);
    // The vertical field of view the camera takes on a screen of this aspect: hFov degrees
    // across, and never less from top to bottom than a 9:16 phone held upright shows. A tablet
    // or a phone held sideways sees what that phone sees and more at the sides; the screens'
    // canvas fits its 9:16 reference the same way, so what the UI frames in the 3D picture
    // (the shop's window, the win screen's treasure model) stays in place on every shape.
    static float ScreenFov(float hFovDegrees, float aspect);
    // Fits the camera to the screen's shape when it has changed (the phone turned, the window
    // resized): the base field of view follows, and any widening on top of it is kept.
    void FitCameraToScreen();
    // Toward zero, saturating at the ends of the int range (a reward never wraps negative).
    static int TruncateToInt(float value);
    // Sky entry for a stage number: three stages per entry, repeating every fifteen.
    static int SkyIndexForStage(int stage);

protected:
    // Hands this game to the scene's parts that serve it (the camera rig, the treasure display,
    // the sound manager, the screen controller) before any of them runs.
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    float fittedAspect_ = 0.0f;  // the screen's shape the camera was last fitted to; 0: none
    engine::Routine FinishGameRoutine(bool win);
    bool preloaded_ = false;
    int builds_ = 0;  // counts builds started, so a build knows when a later one took over
    double stageAskedAt_ = 0.0;  // real time the current build asked for its stage
    std::shared_ptr<engine::ResourceRequest> stageRequest_;
    // Ends a build that has no level to show.
    void BuildFailed(int build);
    int ChooseStage();
    engine::Object* PlaceStage(int stage);
    static std::string PlayerTemplatePath();
    // Places the player (the template loaded for this build) under the stage's level.
    bool PlacePlayer(const std::shared_ptr<engine::Template>& playerTemplate);
    void ApplySky(int stage);
    void ApplyStageLight();

    // The scene's own sun and ambient light, kept from before the first stage's theme changed
    // them, for a stage that brings no light of its own.
    struct SceneLight {
        glm::vec3 color{1.0f};
        float intensity = 1.0f;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float shadowStrength = 0.6f;
        float ambient = 0.55f;
    };
    std::optional<SceneLight> sceneLight_;
};

}  // namespace game
