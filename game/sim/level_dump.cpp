/*
 * Turns the live state of a level into JSON values: the ball, the kicker, the camera, the level's
 * counters, its pop-ups and its effects. Each builder starts from the GameManager and follows
 * references that may be empty, writing null, false or an empty array where something is missing.
 * They keep nothing between calls, so they can be called in any order.
 */
#include "game/sim/level_dump.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/flow/game_manager.h"
#include "game/level/camera_movement.h"
#include "game/level/particle_manager.h"
#include "game/level/player_control.h"
#include "game/level/player_follow.h"
#include "game/level/wall.h"
#include "game/level/win_celebration.h"
#include "game/level/world_popup.h"
#include "game/sim/game_properties.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Sends the float through FloatJson, which the UI part of the dump uses too, so numbers in both
// parts are formed the same way.
Json Number(float value) {
    return Json(FloatJson(value));
}

Json Vector(const glm::vec3& v) {
    return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// The comparison is on the whole value, so anything other than exactly these three settings comes
// out as "other".
const char* ConstraintName(engine::RigidbodyConstraints constraints) {
    using engine::RigidbodyConstraints;
    if (constraints == RigidbodyConstraints::None) return "free";
    if (constraints == RigidbodyConstraints::FreezePositionX) return "sideways-locked";
    if (constraints == RigidbodyConstraints::FreezeAll) return "all-locked";
    return "other";
}

// The level's ball controller, or the current ball's when the level lost track of it.
PlayerControl* LevelBall(const GameManager& manager) {
    if (LevelController* level = manager.LevelController.get()) {
        if (PlayerControl* ball = level->playerControl.get()) return ball;
    }
    // The fallback can still end in null: when there is no current player object, or when that
    // object carries no PlayerControl.
    engine::Object* player = manager.Player.get();
    return player ? player->GetComponent<PlayerControl>() : nullptr;
}

}  // namespace

// The order of the names must follow the numeric values of the ball's state, because BallJson
// casts the state to int and uses it as the index. 0 gives "Idle" and 5 gives "Ended"; -1 or 6
// gives "?" instead of reading outside the table.
const char* BallStateName(int state) {
    static const char* const kNames[] = {"Idle",   "Running",    "Wind-up",
                                         "Kicked", "Rest-watch", "Ended"};
    return state >= 0 && state < 6 ? kNames[state] : "?";
}

Json BallJson(const GameManager& manager) {
    PlayerControl* ball = LevelBall(manager);
    // The null pointer converts to a JSON null, so the whole ball entry is null rather than an
    // object of nulls.
    if (!ball) return nullptr;
    engine::Rigidbody* body = ball->rb.get();
    Json out;
    out["position"] = Vector(ball->transform().position());
    // A ball without a rigidbody keeps its "velocity" and "constraints" keys with null values, so
    // the set of keys stays the same.
    out["velocity"] = body ? Vector(body->velocity()) : Json();
    // Only the x scale is written; a ball scaled unevenly would not show it here.
    out["scale"] = Number(ball->transform().localScale().x);
    out["speed"] = Number(ball->speed);
    out["size"] = Number(ball->size);
    out["totalScale"] = ball->totalScale;
    out["isFinish"] = ball->isFinish;
    out["checkFinish"] = ball->checkFinish;
    out["constraints"] = body ? Json(ConstraintName(body->constraints())) : Json();
    out["state"] = BallStateName(static_cast<int>(ball->state()));
    // The kick force is optional: it is tested before it is dereferenced, and is null in the dump
    // while it holds no value.
    out["kickForce"] = ball->lastKickForce ? Number(*ball->lastKickForce) : Json();
    return out;
}

Json KickerJson(const GameManager& manager) {
    LevelController* level = manager.LevelController.get();
    PlayerFollow* kicker = level ? level->playerFollow.get() : nullptr;
    if (!kicker) return nullptr;
    Json out;
    out["position"] = Vector(kicker->transform().position());
    out["state"] = kicker->animationState();
    // Tells only whether the kicker has a target, not which object that is.
    out["attached"] = static_cast<bool>(kicker->target);
    engine::Rigidbody* body = kicker->rb.get();
    out["kinematic"] = body ? Json(body->isKinematic()) : Json();
    return out;
}

// The camera and its rig are looked up and tested separately, so one may be missing while the
// other's values are still written.
Json CameraJson(const GameManager& manager) {
    engine::Camera* camera = manager.cam.get();
    CameraMovement* rig = manager.camMove.get();
    Json out;
    out["position"] = camera ? Vector(camera->transform().position()) : Json();
    out["fov"] = camera ? Number(camera->fieldOfView) : Json();
    out["view"] = rig ? Json(rig->viewName()) : Json();
    out["shake"] = camera ? Vector(camera->viewOffset) : Json();
    const LevelController* level = manager.LevelController.get();
    const WinCelebration* celebration =
        level ? level->object().GetComponent<WinCelebration>() : nullptr;
    // The && chain stops at a missing celebration, so this is false rather than null when there is
    // no level or no such component.
    out["celebrating"] = celebration && celebration->holdingCamera();
    return out;
}

Json LevelJson(const GameManager& manager) {
    Json out;
    LevelController* level = manager.LevelController.get();
    // Nulls instead of zeros let a reader tell "no level" from "a level with no props left".
    if (!level) {
        out["props"] = nullptr;
        out["walls"] = nullptr;
        out["finishZ"] = nullptr;
        return out;
    }
    int props = 0;
    // The count is per collider, not per object, and a prop drops out of it as soon as its
    // collider is disabled, even if the object still stands in the level.
    for (engine::Collider* collider : level->object().GetComponentsInChildren<engine::Collider>()) {
        if (collider->object().CompareTag("Props") && collider->enabled()) ++props;
    }
    int walls = 0;
    for (Wall* wall : level->object().GetComponentsInChildren<Wall>()) {
        // A broken wall counts only while its component is still found under the level's object.
        if (wall->broken()) ++walls;
    }
    engine::Object* line = level->finish.get();
    out["props"] = props;
    out["walls"] = walls;
    out["finishZ"] = line ? Number(line->transform().position().z) : Json();
    return out;
}

Json PopupsJson(const GameManager& manager) {
    Json out = Json::array();
    LevelController* level = manager.LevelController.get();
    if (!level) return out;
    for (const WorldPopup* popup : level->object().GetComponentsInChildren<WorldPopup>()) {
        // An object marked for destruction can still be found among the children, so it is left
        // out here.
        if (popup->object().destroyPending()) continue;
        // The opacity is worked out from the pop-up's look and its elapsed time at the moment of
        // the dump.
        const float alpha = WorldPopup::AlphaAt(popup->look(), popup->elapsed());
        out.push_back({{"text", popup->text()},
                       {"position", Vector(popup->transform().position())},
                       {"scale", Number(popup->transform().localScale().x)},
                       {"alpha", Number(alpha)}});
    }
    return out;
}

Json EffectsJson(const GameManager& manager) {
    Json out = Json::array();
    ParticleManager* spawner = ParticleManager::Instance();
    // Without a spawner the list is empty, not null. A missing level does not empty it: effects
    // are listed all the same.
    if (!spawner) return out;
    LevelController* level = manager.LevelController.get();
    for (const engine::ObjectRef& ref : spawner->LiveEffects()) {
        engine::Object* effect = ref.get();
        // The spawner's references may point to objects that are already gone, so each is resolved
        // and tested before use.
        if (!effect || effect->destroyPending()) continue;
        // With no level loaded, each effect is reported as belonging to the scene.
        const bool underLevel = level && effect->IsDescendantOf(level->object());
        out.push_back({{"name", effect->name()},
                       {"position", Vector(effect->transform().position())},
                       {"parent", underLevel ? "level" : "scene"}});
    }
    return out;
}

}  // namespace game
