// TEMP STUB (not committed)
#pragma once
#include "game/core/singleton_component.h"
#include "game/level/sfx.h"
namespace game {
class AudioManager : public SingletonComponent<AudioManager> {
public:
    static constexpr const char* kTypeName = "AudioManager";
    void PlaySFX(SFX) {}
};
}  // namespace game
