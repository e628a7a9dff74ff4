// The course of the game: fits the camera at start, configures the device and loads the saved
// record at start-up, builds levels, runs the finish flow with its reward, and is the only way to
// the saved record: every saved value is a property whose setter saves the record at once, or,
// inside a SaveBatch, once when the batch ends (so that a change of several values is one save
// and a crash cannot keep half of it).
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
#include "game/core/level_controller.h"
#include "game/core/singleton_component.h"
#include "game/core/user_data.h"

namespace game {

class CameraMovement;

// A saved field's getter and setter; the setter saves the record (see SaveBatch).
// clang-format off
#define ROLLKICK_RECORD_ACCESSORS(Type, member, Property, initial, range) \
    Type Property() const { return userData.member; }                    \
    void Set##Property(Type value) { Store(userData.member, value); }
// clang-format on

class GameManager : public SingletonComponent<GameManager> {
public:
    static constexpr const char* kTypeName = "GameManager";
    static constexpr int kSkinCount = UserData::kSkinCount;
    static constexpr const char* kSkinBoughtKey = "SaveSkinBought";

    // Links set in the scene.
    engine::ObjectRef optimizer;
    engine::Ref<engine::Camera> cam;
    UserData userData;
    engine::ObjectRef environment;
    engine::ObjectRef objectParent;
    bool isTesting = false;
    int testStage = 0;
    float height = 40.0f;  // horizontal field of view the camera must cover, degrees
    engine::ObjectRef skinPreview;
    engine::ObjectRef getSkin;
    engine::ObjectRef player;
    std::vector<std::shared_ptr<engine::Template>> skins;
    std::vector<engine::SkyMaterial> skybox;
    engine::Ref<CameraMovement> camMove;
    float baseFov = 0.0f;
    engine::RoutineHandle IFinishGame;
    std::array<bool, kSkinCount> skinBought{true, false, false, false, false, false};

    // The current level.
    engine::Ref<game::LevelController> LevelController;
    int TempMoney = 0;
    float Multiplier = 1.0f;
    bool IsGameplay = false;
    engine::ObjectRef Player;

    // What the last level build chose (for tools and tests).
    std::optional<int> builtStage;
    std::optional<int> askedStage;  // the stage the last build asked for
    std::optional<int> appliedSky;
    std::optional<std::string> appliedTheme;  // the StageLight's theme, if the stage has one
    // The first report of the current level, as it was when made (for tools and tests).
    struct LevelReport {
        bool win = false;
        int coins = 0;  // TempMoney before a win's reward replaced it
        float multiplier = 1.0f;
        uint64_t frame = 0;
        double time = 0.0;  // scaled seconds
    };
    std::optional<LevelReport> lastReport;

    // Saved values, one getter and one setter each (Money() and SetMoney(int), Level() and
    // SetLevel(int), ...), named as the record's fields list names them.
    ROLLKICK_RECORD_FIELDS(ROLLKICK_RECORD_ACCESSORS);
    // Coins won and saved but not yet in Money.
    int PendingReward() const { return userData.pendingReward; }
    void SetPendingReward(int value) { Store(userData.pendingReward, value); }
    // A win saved but not yet counted in Level and WinLevel.
    bool PendingWin() const { return userData.pendingWin; }
    void SetPendingWin(bool value) { Store(userData.pendingWin, value); }

    // While one lives, the setters above change the record without saving it; when the last
    // open batch ends the record is saved once, if anything changed.
    class [[nodiscard]] SaveBatch {
    public:
        explicit SaveBatch(GameManager& manager);
        ~SaveBatch();
        SaveBatch(const SaveBatch&) = delete;
        SaveBatch& operator=(const SaveBatch&) = delete;

    private:
        GameManager& manager_;
    };

    // A level's result is saved the moment it is reported: a win as a pending win with its
    // reward pending, a loss as its 25 coins pending. The win is counted in Level and WinLevel
    // (one save) a second after the win screen shows, or at a press on it before that; the
    // reward moves into Money as it is paid out, each step one save. A crash at any moment
    // thus counts the win and pays the reward exactly once: start-up finishes what it finds
    // pending.
    static constexpr int kLossReward = 25;
    // Counts a reported win in Level and WinLevel, unless it is counted already.
    void SettleWin();
    // A payout of this many coins begins: they are what is pending from now on.
    void BeginPayout(int coins);
    // Moves up to this many pending coins into Money (one save).
    void CreditPending(int coins);
    // Ends the payout: Money becomes the total and nothing is pending (one save).
    void EndPayout(int total);

    // Start-up: device settings, saved record, skin ownership, and the first level build. It
    // runs once: a second call (the screen controller's start-up after an older caller, such
    // as a script, got there first) only waits its physics step.
    engine::Routine Preload();
    // Builds the level for the current Level number (four physics steps, and as long as its
    // stage takes to arrive where stages come over the network). A build started while
    // another runs takes over from it: the earlier one ends without placing anything.
    engine::Routine LoadLevel();
    // Where the level build stands: none asked yet; under way (Waiting while its stage file is
    // still on its way); Ready, a whole level (track, ball and player) stands; Unavailable,
    // the last build ended without one (its stage could not be fetched or is broken).
    enum class BuildState { None, Building, Waiting, Ready, Unavailable };
    BuildState buildState() const { return buildState_; }
    bool LevelReady() const { return buildState_ == BuildState::Ready; }
    bool BuildUnderWay() const {
        return buildState_ == BuildState::Building || buildState_ == BuildState::Waiting;
    }
    // Real seconds the build has been waiting for its stage (0 when it is not waiting).
    double StageWaitSeconds() const;
    // The failed tries of the stage the build asked for (0 before any build).
    int StageFetchFailures() const;
    // Ends the level once: the first report of a level counts.
    void FinishGame(bool win);
    void AddLatestLevel();
    // Counts the win and credits the reward the last run left pending, and clears them (one
    // save).
    void CreditPendingReward();
    // Makes the ownership flags agree with the record: skin 0 and the skin in use are owned.
    void RepairSkinBought();
    // The ball's forward position as a fraction of the finish line's.
    float Progress() const;
    float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);
    void SaveSkinBought();
    void LoadSkinBought();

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
    void OnStart() override;
    void OnUpdate() override;

private:
    float fittedAspect_ = 0.0f;  // the screen's shape the camera was last fitted to; 0: none
    template <class T>
    void Store(T& field, T value) {
        field = value;
        SaveRecord();
    }
    void SaveRecord();
    engine::Routine _FinishGame(bool win);
    bool preloaded_ = false;
    BuildState buildState_ = BuildState::None;
    int builds_ = 0;  // counts builds started, so a build knows when a later one took over
    double stageAskedAt_ = 0.0;  // real time the current build asked for its stage
    std::shared_ptr<engine::ResourceRequest> stageRequest_;
    // Ends a build that has no level to show.
    void BuildFailed(int build);
    bool winToSettle_ = false;  // a win reported and not yet counted in Level and WinLevel
    int openBatches_ = 0;
    bool batchChanged_ = false;
    int ChooseStage();
    engine::Object* PlaceStage(int stage);
    bool PlacePlayer();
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

#undef ROLLKICK_RECORD_ACCESSORS

}  // namespace game
