#include "game/flow/game_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/render/light.h"
#include "engine/tween/tweens.h"
#include "game/core/brix.h"
#include "game/core/const.h"
#include "game/level/audio_manager.h"
#include "game/level/camera_movement.h"
#include "game/level/get_skin.h"
#include "game/level/stage_light.h"
#include "game/level/win_celebration.h"
#include "game/ui/ui_manager.h"

namespace game {

float GameManager::VerticalFov(float hFovDegrees, float aspect) {
    const float halfWidth = std::tan(hFovDegrees * 0.017453292f * 0.5f);
    return 2.0f * std::atan(halfWidth / aspect) * 57.29578f;
}

int GameManager::TruncateToInt(float value) {
    // Saturate: a float beyond the int range has no defined conversion.
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(value);
}

int GameManager::SkyIndexForStage(int stage) {
    return ((stage - 1) % 15) / 3;
}

float GameManager::ScreenFov(float hFovDegrees, float aspect) {
    // The canvas's reference layout, 1080 x 1920.
    constexpr float kUprightPhone = 9.0f / 16.0f;
    return std::max(VerticalFov(hFovDegrees, aspect), VerticalFov(hFovDegrees, kUprightPhone));
}

void GameManager::OnCreate() {
    if (CameraMovement* rig = camMove.get()) rig->session = this;
    engine::Object* display = getSkin.get();
    if (GetSkin* treasure = display ? display->GetComponent<GetSkin>() : nullptr)
        treasure->session = this;
    // The scene's sound manager, if it has one: a scene without one gets none made here.
    if (AudioManager* sound = scene().FindObjectOfType<AudioManager>()) sound->session = this;
    if (UIManager* screens = scene().FindObjectOfType<UIManager>()) screens->session = this;
}

void GameManager::OnStart() {
    FitCameraToScreen();
}

void GameManager::OnUpdate() {
    FitCameraToScreen();
}

void GameManager::FitCameraToScreen() {
    engine::Camera* camera = cam.get();
    const float aspect = camera ? camera->aspect() : 1.0f;
    if (aspect == fittedAspect_) return;
    const float fov = ScreenFov(height, aspect);
    if (camera && fittedAspect_ > 0.0f) {
        // The kick's widening runs to a goal of its own: finish it now, then move the whole
        // view by the change of base, so a turn mid-kick still ends on the widened new base.
        engine::Tweens::Of(engine()).KillTweensOf(*camera, true);
        camera->fieldOfView += fov - baseFov;
    } else if (camera) {
        camera->fieldOfView = fov;
    }
    baseFov = fov;
    fittedAspect_ = aspect;
}

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
    baseFov = VerticalFov(hFOVInDeg, aspectRatio);
    return baseFov;
}

engine::Routine GameManager::Preload() {
    if (preloaded_) {
        co_await engine::NextPhysicsStep();
        co_return;
    }
    preloaded_ = true;
    engine::EngineServices& host = engine();
    host.platform().SetTargetFrameRate(60);
    host.platform().SetMultiTouchEnabled(false);
    host.input().SetMultiTouchEnabled(false);
    host.platform().SetSleepTimeout(engine::Platform::kNeverSleep);
    userData = UserData::Load();
    CreditPendingReward();
    StartRoutine(LoadLevel());
    skinBought = {true, false, false, false, false, false};
    LoadSkinBought();
    RepairSkinBought();
    co_await engine::NextPhysicsStep();
}

int GameManager::ChooseStage() {
    // Past the last layout every attempt draws one afresh (the upper bound is excluded).
    return Level() > Const::TOTAL_LEVEL ? engine().random().Range(1, Const::TOTAL_LEVEL) : Level();
}

engine::Object* GameManager::PlaceStage(int stage) {
    const std::string path = Const::STAGE_PATH + std::to_string(stage);
    Brix::LogWarning(path);
    auto stageTemplate = engine().resources().Load<engine::Template>(path);
    if (!stageTemplate) {
        engine::LogError("stage template '" + path + "' is missing; the level is not built");
        return nullptr;
    }
    engine::Object* placed = stageTemplate->Instantiate(scene(), objectParent.get());
    // The level's parts report to this game through their level, from their first frame on.
    if (game::LevelController* level =
            placed ? placed->GetComponent<game::LevelController>() : nullptr)
        level->session = this;
    environment = placed;
    builtStage = stage;
    return placed;
}

std::string GameManager::PlayerTemplatePath() {
    return std::string(Const::PLAYER_PATH) + "Player";
}

bool GameManager::PlacePlayer(const std::shared_ptr<engine::Template>& playerTemplate) {
    engine::Object* root = environment.get();
    game::LevelController* level = root ? root->GetComponent<game::LevelController>() : nullptr;
    LevelController = level;
    if (!level) {
        engine::LogError("the stage root has no LevelController; the level is not built");
        return false;
    }
    if (!playerTemplate) {
        engine::LogError("player template '" + PlayerTemplatePath() +
                         "' is missing; the level is not built");
        return false;
    }
    player = playerTemplate->Instantiate(scene(), &level->object());
    return true;
}

void GameManager::ApplySky(int stage) {
    const int sky = SkyIndexForStage(stage);
    if (sky < static_cast<int>(skybox.size())) {
        engine().renderSettings().sky = skybox[sky];
        appliedSky = sky;
    } else {
        engine::LogWarning("no sky entry " + std::to_string(sky) + " for stage " +
                           std::to_string(stage));
    }
}

void GameManager::ApplyStageLight() {
    engine::Light* sun = scene().FindObjectOfType<engine::Light>();
    engine::RenderSettings& settings = engine().renderSettings();
    if (sun && !sceneLight_) {
        sceneLight_ =
            SceneLight{sun->color(), sun->intensity(), sun->object().transform().rotation(),
                       sun->shadowStrength(), settings.ambientStrength};
    }
    engine::Object* root = environment.get();
    const StageLight* theme = root ? root->GetComponent<StageLight>() : nullptr;
    appliedTheme = theme ? std::optional<std::string>(theme->theme) : std::nullopt;
    SceneLight look = sceneLight_.value_or(SceneLight{});
    if (theme) {
        look = {theme->color, theme->intensity, theme->rotation, theme->shadowStrength,
                theme->ambient};
    }
    settings.ambientStrength = look.ambient;
    if (!sun) return;
    sun->SetColor(look.color);
    sun->SetIntensity(look.intensity);
    sun->SetShadowStrength(look.shadowStrength);
    sun->object().transform().SetRotation(look.rotation);
}

double GameManager::StageWaitSeconds() const {
    if (buildState_ != BuildState::Waiting) return 0.0;
    return engine().clock().realtime() - stageAskedAt_;
}

int GameManager::StageFetchFailures() const {
    return stageRequest_ ? engine().resources().FetchFailures(*stageRequest_) : 0;
}

void GameManager::BuildFailed(int build) {
    if (build == builds_) buildState_ = BuildState::Unavailable;
}

engine::Routine GameManager::LoadLevel() {
    const int build = ++builds_;
    buildState_ = BuildState::Building;
    IsGameplay = false;
    lastReport.reset();
    TempMoney = 0;
    Multiplier = 1.0f;
    if (CameraMovement* rig = camMove.get()) rig->ResetCamera();
    if (game::LevelController* level = LevelController.get()) scene().Destroy(level->object());
    const int stage = ChooseStage();
    askedStage = stage;
    // Asked for at once: where stages come over the network (the web page), this one is on its
    // way while the old level goes, and the build waits for it here.
    const std::shared_ptr<engine::ResourceRequest> stageLoad =
        engine().resources().LoadAsync(Const::STAGE_PATH + std::to_string(stage));
    stageRequest_ = stageLoad;
    stageAskedAt_ = engine().clock().realtime();
    // The player's template too: a phone reads it in a frame's loading share of its own rather
    // than in the frame that places the player (elsewhere both are read in the same frame).
    const std::shared_ptr<engine::ResourceRequest> playerLoad =
        engine().resources().LoadAsync(PlayerTemplatePath());
    co_await engine::NextPhysicsStep();
    while ((!stageLoad->done() || !playerLoad->done()) && build == builds_) {
        buildState_ = BuildState::Waiting;
        co_await engine::NextFrame();
    }
    if (build != builds_) co_return;
    buildState_ = BuildState::Building;
    if (!stageLoad->asset() && stageLoad->fetched()) {
        // Not a fault of the game's: the network let it down (the resources said why).
        engine::LogWarning("stage " + std::to_string(stage) +
                           " could not be fetched; the level is not built");
        BuildFailed(build);
        co_return;
    }

    // A phone whose frame has spent its loading share on the files places the stage in the
    // next frame.
    if (engine().resources().FrameBudgetSpent()) {
        co_await engine::NextFrame();
        if (build != builds_) co_return;
    }
    if (engine::Object* old = environment.get()) scene().Destroy(*old);
    if (!PlaceStage(stage)) {
        BuildFailed(build);
        co_return;
    }
    co_await engine::NextPhysicsStep();
    if (build != builds_) co_return;

    ApplySky(stage);
    ApplyStageLight();
    if (!PlacePlayer(playerLoad->As<engine::Template>())) {
        BuildFailed(build);
        co_return;
    }
    co_await engine::NextPhysicsStep();
    if (build != builds_) co_return;

    if (game::LevelController* level = LevelController.get()) level->Init();
    co_await engine::NextPhysicsStep();
    if (build == builds_) buildState_ = BuildState::Ready;
}

void GameManager::FinishGame(bool win) {
    if (!IsGameplay) return;
    IsGameplay = false;
    const engine::Clock& clock = engine().clock();
    // A win still waiting to be counted counts now, before this report replaces it.
    SettleWin();
    lastReport = LevelReport{win, TempMoney, Multiplier, clock.frameCount(), clock.time()};
    StopRoutine(IFinishGame);
    IFinishGame = StartRoutine(FinishGameRoutine(win));
}

engine::Routine GameManager::FinishGameRoutine(bool win) {
    if (win) {
        // Single precision, truncated toward zero: 2.5 x (35 + 100) pays 337.
        const float reward = Multiplier * static_cast<float>(static_cast<int64_t>(TempMoney) + 100);
        TempMoney = TruncateToInt(reward);
        winToSettle_ = true;
        {
            SaveBatch batch(*this);
            SetPendingWin(true);
            SetPendingReward(TempMoney);
        }
        WinCelebration::Begin(*this);
        co_await engine::WaitSeconds(2.5);
        if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::WIN, 0.0f);
        co_await engine::WaitSeconds(1.0);
        SettleWin();
    } else {
        SetPendingReward(kLossReward);
        co_await engine::WaitSeconds(1.5);
        if (UIManager* screens = UIManager::Instance()) screens->UIState(UISTATE::LOSE, 0.0f);
    }
}

}  // namespace game
