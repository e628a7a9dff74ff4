/*
 * Connects the game to the engine: it fills the tables that map names to component types, fields
 * and operations, then makes an engine that uses them. The three RegisterGameTypes overloads share
 * one path, which ends in the overload taking a registry and an operations table.
 * StartHeadlessGame builds an engine from the options and a given store, registers the types in
 * that engine, and only then places the scene. A missing scene does not stop it: LoadGameScene
 * logs the error and the engine is still returned, so callers look in the scene themselves.
 */
#include "game/game_setup.h"

#include "engine/app/builtin_types.h"
#include "engine/app/engine.h"
#include "engine/backends/null/null_platform.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/resources/audio_clip.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/template.h"
#include "engine/scene/operations.h"
#include "game/core/chronos.h"
#include "game/core/resource_manager.h"
#include "game/device/device_types.h"
#include "game/flow/ads_manager.h"
#include "game/flow/game_manager.h"
#include "game/level/audio_manager.h"
#include "game/level/camera_movement.h"
#include "game/level/camera_shake.h"
#include "game/level/finish.h"
#include "game/level/get_skin.h"
#include "game/level/kick_slow_motion.h"
#include "game/level/level_controller.h"
#include "game/level/particle_manager.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/level/rolling_sound.h"
#include "game/level/scenery.h"
#include "game/level/stage_light.h"
#include "game/level/wall.h"
#include "game/level/win_celebration.h"
#include "game/level/world_popup.h"
#include "game/ui/screen_types.h"
#include "game/ui/suffix_format.h"

namespace game {

namespace {

// Shared by ReadGameScene and LoadGameScene, so that reading ahead fetches the same resource that
// is placed later.
constexpr const char* kScenePath = "Scenes/Game";

// Accepts exactly three numbers, whole or fractional, without clamping: [1, 0.5, 0] gives (1, 0.5,
// 0), while [1, 0.5] is refused. Components are written as they are read, so a refusal at the
// third leaves the first two already changed in out.
bool ReadColour(const nlohmann::json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

// The sky entries: [{"name": ..., "top": [r,g,b], "horizon": [...], "ground": [...]}, ...]
bool ReadSkybox(GameManager& manager, const nlohmann::json& value, const engine::FieldContext&,
                std::string* error) {
    // The comma operator stores the message and then yields false, so each refusal fits in one
    // return. The error pointer is written without a check, so the caller must pass a real string.
    if (!value.is_array()) return *error = "skybox must be a list of sky entries", false;
    // Entries collect in a local list, so a bad entry halfway through leaves the manager's current
    // skies as they were.
    std::vector<engine::SkyMaterial> skies;
    for (const nlohmann::json& entry : value) {
        engine::SkyMaterial sky;
        if (!entry.is_object()) return *error = "a sky entry must be an object", false;
        sky.name = entry.value("name", std::string());
        // Pairs each key with the member it fills, so the three colours share one check and one
        // message.
        for (auto [key, colour] :
             {std::pair{"top", &sky.top}, {"horizon", &sky.horizon}, {"ground", &sky.ground}}) {
            // A key that is absent is no error: the colour keeps the value SkyMaterial starts
            // with. Only a key that is present but malformed refuses the whole list.
            if (entry.contains(key) && !ReadColour(entry[key], *colour)) {
                return *error = std::string("sky colour '") + key + "' must be [r, g, b]", false;
            }
        }
        skies.push_back(std::move(sky));
    }
    // Replaces the list rather than adding to it, so an empty array clears the skies.
    manager.skybox = std::move(skies);
    return true;
}

// Ties each component type and its settable members to strings. The string and the member pointer
// are independent, so renaming a C++ member leaves the data name alone, while changing the string
// changes what data must say. It runs once for each table filled; setting the finder again is
// harmless, as the lambda captures nothing and asks for the current instance at each call.
void RegisterComponents(engine::ComponentRegistry& registry) {
    // The level and the screens find the game in play through its session.
    GameSession::SetFinder([]() -> GameSession* { return GameManager::Instance(); });
    registry.Register<GameManager>("GameManager")
        .Field("optimizer", &GameManager::optimizer)
        .Field("cam", &GameManager::cam)
        .Field("objectParent", &GameManager::objectParent)
        .Field("isTesting", &GameManager::isTesting)
        .Field("testStage", &GameManager::testStage)
        .Field("height", &GameManager::height)
        .Field("skinPreview", &GameManager::skinPreview)
        .Field("getSkin", &GameManager::getSkin)
        .Field("skins", &GameManager::skins)
        .Custom("skybox", ReadSkybox)
        .Field("camMove", &GameManager::camMove);
    // Registered without fields: the type can be found by its name, but no member of it is offered
    // to data here.
    registry.Register<LevelController>("LevelController");
    registry.Register<ResourceManager>("ResourceManager")
        .Field("color", &ResourceManager::color)
        .Field("names", &ResourceManager::names)
        .Field("maxColor", &ResourceManager::maxColor);
    registry.Register<Chronos>("Chronos");
    registry.Register<CameraMovement>("CameraMovement")
        .Field("lerpSpeed", &CameraMovement::lerpSpeed)
        .Field("offset", &CameraMovement::offset)
        .Field("maxY", &CameraMovement::maxY);
    registry.Register<PlayerFollow>("PlayerFollow").Field("target", &PlayerFollow::target);
    registry.Register<PlayerControl>("PlayerControl").Field("speed", &PlayerControl::speed);
    registry.Register<RollingSound>("RollingSound");
    registry.Register<Finish>("Finish");
    registry.Register<Wall>("Wall").Field("multiplier", &Wall::multiplier);
    // Custom hands the JSON value to a reader function, as for the skybox, instead of binding a
    // single member.
    registry.Register<Scenery>("Scenery").Custom("pieces", ReadSceneryPieces);
    registry.Register<StageLight>("StageLight")
        .Field("theme", &StageLight::theme)
        .Field("color", &StageLight::color)
        .Field("intensity", &StageLight::intensity)
        .Field("rotation", &StageLight::rotation)
        .Field("shadowStrength", &StageLight::shadowStrength)
        .Field("ambient", &StageLight::ambient);
    registry.Register<GetSkin>("GetSkin").Field("skins", &GetSkin::skins);
    registry.Register<AudioManager>("AudioManager");
    registry.Register<ParticleManager>("ParticleManager");
    registry.Register<AdsManager>("AdsManager");
    registry.Register<CameraShake>("CameraShake")
        .Field("strength", &CameraShake::strength)
        .Field("seconds", &CameraShake::seconds);
    registry.Register<KickSlowMotion>("KickSlowMotion")
        .Field("lowScale", &KickSlowMotion::lowScale);
    registry.Register<WorldPopup>("WorldPopup");
    registry.Register<WinCelebration>("WinCelebration");
}

// A session method as one of the game manager's, so its operation targets the game manager.
template <class R, class... A>
auto OfManager(R (GameSession::*method)(A...)) {
    // For a method inherited from GameSession, &GameManager::Name still has the type of a
    // GameSession member pointer. The cast to the derived class is a standard conversion and calls
    // the same method; only the class seen by RegisterMethod changes.
    return static_cast<R (GameManager::*)(A...)>(method);
}
template <class R, class... A>
auto OfManager(R (GameSession::*method)(A...) const) {
    // Constness is part of a member pointer's type, so const methods need this second overload;
    // the compiler picks between the two from the method passed in.
    return static_cast<R (GameManager::*)(A...) const>(method);
}

// Binds public operations to names. Methods declared by GameManager itself go in directly, and
// those it inherits from GameSession pass through OfManager. Moving a method between the two
// classes therefore means adding or dropping that wrapper here.
void RegisterOperations(engine::Operations& operations) {
    operations.RegisterMethod("GameManager.Preload", &GameManager::Preload);
    operations.RegisterMethod("GameManager.LoadLevel", &GameManager::LoadLevel);
    operations.RegisterMethod("GameManager.FinishGame", &GameManager::FinishGame);
    operations.RegisterMethod("GameManager.AddLatestLevel",
                              OfManager(&GameManager::AddLatestLevel));
    operations.RegisterMethod("GameManager.CalcVertivalFOV", &GameManager::CalcVertivalFOV);
    operations.RegisterMethod("GameManager.SaveSkinBought",
                              OfManager(&GameManager::SaveSkinBought));
    operations.RegisterMethod("GameManager.LoadSkinBought",
                              OfManager(&GameManager::LoadSkinBought));
    operations.RegisterMethod("GameManager.Progress", OfManager(&GameManager::Progress));
    operations.RegisterMethod("LevelController.Init", &LevelController::Init);
    operations.RegisterMethod("LevelController.ChangeSkin", &LevelController::ChangeSkin);
    operations.RegisterMethod("ResourceManager.ReloadName", &ResourceManager::ReloadName);
    operations.RegisterMethod("CameraMovement.ResetCamera", &CameraMovement::ResetCamera);
    operations.RegisterMethod("CameraMovement.FinishCamera", &CameraMovement::FinishCamera);
    operations.RegisterMethod("CameraMovement.FollowCamera", &CameraMovement::FollowCamera);
    operations.RegisterMethod("PlayerFollow.StartRun", &PlayerFollow::StartRun);
    operations.RegisterMethod("PlayerFollow.StartHit", &PlayerFollow::StartHit);
    operations.RegisterMethod("PlayerFollow.StopMove", &PlayerFollow::StopMove);
    operations.RegisterMethod("PlayerFollow.Die", &PlayerFollow::Die);
    operations.RegisterMethod("PlayerControl.UpdateSize", &PlayerControl::UpdateSize);
    operations.RegisterMethod("PlayerControl.StartFinish", &PlayerControl::StartFinish);
    operations.RegisterMethod("GetSkin.ChangeSkin", &GetSkin::ChangeSkin);
    // The public name differs from the method's: callers ask for StartParticle and reach
    // StartParticleAt.
    operations.RegisterMethod("ParticleManager.StartParticle", &ParticleManager::StartParticleAt);
    // A plain function, so it is registered without a target object, unlike the methods around it.
    operations.RegisterFunction("SuffixFormat.FormatWithSuffix", &SuffixFormat::FormatWithSuffix);
    operations.RegisterMethod("AudioManager.Preload", &AudioManager::Preload);
    operations.RegisterMethod("AudioManager.PlaySFX", &AudioManager::PlaySFX);
    operations.RegisterMethod("AudioManager.MuteSound", &AudioManager::MuteSound);
    operations.RegisterMethod("AudioManager.MuteBGM", &AudioManager::MuteBGM);
    operations.RegisterMethod("AudioManager.PlayBGM", &AudioManager::PlayBGM);
    operations.RegisterMethod("AudioManager.StopBGM", &AudioManager::StopBGM);
}

}  // namespace

// The other two overloads end here, so a group of types added to this list reaches both an
// engine's own tables and the process-wide ones.
void RegisterGameTypes(engine::ComponentRegistry& registry, engine::Operations& operations) {
    RegisterComponents(registry);
    RegisterOperations(operations);
    RegisterDeviceTypes(registry, operations);
    RegisterScreenTypes(registry, operations);
}

void RegisterGameTypes(engine::Engine& engine) {
    RegisterGameTypes(engine.components(), engine.operations());
}

void RegisterGameTypes() {
    // Lives as long as the process, so the second and later calls return before touching the
    // global tables.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::RegisterEngineTypes();
    RegisterGameTypes(engine::ComponentRegistry::Global(), engine::Operations::Global());
}

// Places nothing and logs nothing itself; the result only tells whether the template could be
// loaded.
bool ReadGameScene(engine::Engine& engine) {
    return engine.resources().Load<engine::Template>(kScenePath) != nullptr;
}

engine::Object* LoadGameScene(engine::Engine& engine) {
    auto scene = engine.resources().Load<engine::Template>(kScenePath);
    if (!scene) {
        engine::LogError(std::string("the game scene '") + kScenePath +
                         "' is missing or unreadable");
        return nullptr;
    }
    // The null parent puts the new object at the root of the scene.
    return scene->Instantiate(engine.scene(), nullptr);
}

std::unique_ptr<engine::Engine> StartHeadlessGame(const ScenarioOptions& options,
                                                  std::unique_ptr<engine::KeyValueStore> store) {
    engine::EngineConfig config;
    config.assetsFolder = options.assetsFolder;
    config.platform = std::make_unique<engine::NullPlatform>(options.width, options.height);
    config.store = std::move(store);
    config.seed = options.seed;
    // The config is moved from here on, so every setting, the store included, must be in place
    // before this line.
    auto host = std::make_unique<engine::Engine>(std::move(config));
    // Must come before the scene is placed, as the scene's components are looked up by their
    // registered names.
    RegisterGameTypes(*host);
    // Set before the scene is placed, so clips requested from then on go through the timing
    // loader.
    if (options.clipTimingOnly)
        host->resources().RegisterLoader(".ogg", &engine::AudioClip::LoadOggTimingFile);
    // The result is dropped on purpose of the flow: RunHeadlessGame detects a missing scene by
    // finding no GameManager, and returns 1.
    LoadGameScene(*host);
    return host;
}

}  // namespace game
