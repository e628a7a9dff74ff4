// The game's effect spawner: loads an effect template from Const::PARTICLE_PATH, places a new
// copy of it and removes it again after a time, or leaves it where it is when the time is 0
// (an effect under the level root then goes with the level). Each request is carried by its
// own routine on the spawner and loads the template again; the resource cache makes repeats
// cheap, and nothing is pooled. A request becomes visible one physics step, the load and at
// least one more step after it is made; a timed effect lives its time plus one physics step
// after it is placed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/refs.h"
#include "game/core/singleton_component.h"

namespace game {

class ParticleManager : public SingletonComponent<ParticleManager> {
public:
    ENGINE_COMPONENT(ParticleManager, engine::Component)
    static constexpr const char* kTypeName = "ParticleManager";
    using ObjectCallback = std::function<void(engine::Object*)>;

    // At world position pos, under parent (none: the scene root).
    void StartParticle(std::string obj, glm::vec3 pos, float time, engine::Object* parent);
    // At world position pos, at the scene root.
    void StartParticle(std::string obj, glm::vec3 pos, float time);
    // At world position pos and world rotation rot, at the scene root.
    void StartParticle(std::string obj, glm::vec3 pos, glm::quat rot, float time);
    // Under parent, where the template's own local placement puts it.
    void StartParticle(std::string obj, float time, engine::Object* parent);
    // StartParticle(obj, pos, time) with the position as three numbers, for calls by name.
    void StartParticleAt(std::string obj, float x, float y, float z, float time);

    // Loads the template at path (checked once a physics step, with at least one step), makes a
    // copy under parent (none: the scene root) keeping the template's local placement, and
    // hands it to act: none when the path holds no template, or when the parent was destroyed
    // before the copy could be made.
    engine::Routine LoadParticle(std::string path, ObjectCallback act, engine::Object* parent);

    // The effects placed so far that still exist, oldest first (for tools and tests).
    std::vector<engine::ObjectRef> LiveEffects();

private:
    // Where a new effect goes once it exists; nothing set keeps the template's own placement.
    struct Placement {
        std::optional<glm::vec3> position;
        std::optional<glm::quat> rotation;
    };
    engine::Routine ParticleRoutine(std::string obj, Placement placement, float time,
                                    engine::Object* parent);

    std::vector<engine::ObjectRef> placed_;
};

}  // namespace game
