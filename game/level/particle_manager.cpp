#include "game/level/particle_manager.h"

#include <memory>

#include "engine/app/engine.h"
#include "engine/resources/template.h"
#include "game/core/const.h"
#include "game/core/pre_loader.h"

namespace game {

void ParticleManager::StartParticle(std::string obj, glm::vec3 pos, float time,
                                    engine::Object* parent) {
    StartRoutine(ParticleRoutine(std::move(obj), {pos, std::nullopt}, time, parent));
}

void ParticleManager::StartParticle(std::string obj, glm::vec3 pos, float time) {
    StartRoutine(ParticleRoutine(std::move(obj), {pos, std::nullopt}, time, nullptr));
}

void ParticleManager::StartParticle(std::string obj, glm::vec3 pos, glm::quat rot, float time) {
    StartRoutine(ParticleRoutine(std::move(obj), {pos, rot}, time, nullptr));
}

void ParticleManager::StartParticle(std::string obj, float time, engine::Object* parent) {
    StartRoutine(ParticleRoutine(std::move(obj), {}, time, parent));
}

void ParticleManager::StartParticleAt(std::string obj, float x, float y, float z, float time) {
    StartParticle(std::move(obj), glm::vec3(x, y, z), time);
}

engine::Routine ParticleManager::ParticleRoutine(std::string obj, Placement placement, float time,
                                                 engine::Object* parent) {
    // Held weakly: the parent may go while the routine waits.
    const engine::ObjectRef parentRef = parent;
    const bool underParent = parent != nullptr;
    co_await engine::NextPhysicsStep();

    // Gone already: the effect would have gone with it.
    if (underParent && !parentRef) co_return;
    engine::ObjectRef made;
    co_await LoadParticle(
        std::string(Const::PARTICLE_PATH) + obj, [&made](engine::Object* o) { made = o; },
        parentRef.get());
    engine::Object* effect = made.get();
    if (!effect) co_return;  // nothing to show, nothing to remove
    if (placement.position) effect->transform().SetPosition(*placement.position);
    if (placement.rotation) effect->transform().SetRotation(*placement.rotation);
    std::erase_if(placed_, [](const engine::ObjectRef& ref) { return !ref; });
    placed_.push_back(made);

    co_await engine::NextPhysicsStep();
    co_await engine::WaitSeconds(time);
    // Exactly 0 keeps the effect; it goes with its parent or by itself.
    if (time != 0.0f) {
        if (engine::Object* still = made.get()) scene().Destroy(*still);
    }
}

std::vector<engine::ObjectRef> ParticleManager::LiveEffects() {
    std::erase_if(placed_, [](const engine::ObjectRef& ref) { return !ref; });
    return placed_;
}

engine::Routine ParticleManager::LoadParticle(std::string path, ObjectCallback act,
                                              engine::Object* parent) {
    const engine::ObjectRef parentRef = parent;
    const bool underParent = parent != nullptr;
    std::shared_ptr<engine::Template> effect;
    co_await PreLoader::LoadRaw(
        std::move(path), [&effect](std::shared_ptr<engine::Template> t) { effect = std::move(t); });
    engine::Object* made = nullptr;
    // A parent destroyed during the load takes its effects with it: the copy is not made at the
    // scene root instead, where a kept effect would stay for the rest of the run.
    if (effect && (!underParent || parentRef)) {
        made = effect->Instantiate(scene(), underParent ? parentRef.get() : nullptr);
    }
    if (act) act(made);
}

}  // namespace game
