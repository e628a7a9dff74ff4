// TEMP STUB (not committed)
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include "game/core/singleton_component.h"
namespace game {
class ParticleManager : public SingletonComponent<ParticleManager> {
public:
    static constexpr const char* kTypeName = "ParticleManager";
    void StartParticle(std::string, glm::vec3, float) {}
    void StartParticle(std::string, glm::vec3, float, engine::Object*) {}
};
}  // namespace game
