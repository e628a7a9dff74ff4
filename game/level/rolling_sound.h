// The ball's rolling rumble: a looping voice on the ball's own audio source that sounds while
// the ball is in play, its pitch and volume following the ball's speed and size. It fades out
// while the ball is off the ground (a jump, a fall), while it waits at the finish line for the
// kick and while the game is paused, and stops when play ends. The effects switch (Sound) mutes
// it. The clip is the sound manager's rolling loop; without it the ball rolls silently.
//
//   volume = kMaxVolume x min(1, speed / kLoudSpeed) x min(1, 0.5 + 0.25 x size)
//   pitch  = clamp((0.75 + 0.04 x speed) / sqrt(size), kMinPitch, kMaxPitch)
//
// speed is the ball's speed along the ground (units per second), size its scale: a faster ball
// rumbles louder and higher, a bigger one louder and deeper.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/refs.h"

namespace game {

class PlayerControl;

class RollingSound : public engine::Component {
public:
    ENGINE_COMPONENT(RollingSound, engine::Component)
    static constexpr float kMaxVolume = 0.6f;
    static constexpr float kLoudSpeed = 12.0f;  // units per second for the full volume
    static constexpr float kMinPitch = 0.5f;
    static constexpr float kMaxPitch = 2.0f;
    static constexpr float kFadePerSecond = 5.0f;  // volume change per second of real time
    static constexpr float kGroundGap = 0.1f;      // farther below the ball than this is the air

    static float VolumeFor(float speed, float size);
    static float PitchFor(float speed, float size);

    // The audio source the rumble plays on (made on the ball at its first frame).
    engine::AudioSource* source() const { return source_.get(); }
    // The volume the rumble is heading for this frame (0 when it should be silent).
    float targetVolume() const { return target_; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    // Whether the ball is its level's ball and play is on (a run, the finish run).
    bool InPlay(const PlayerControl& ball) const;
    // Whether the ground is right under the ball.
    bool OnGround() const;
    // The rumble's volume for this frame, before fading.
    float Target(const PlayerControl& ball) const;
    void Silence();

    engine::Ref<engine::AudioSource> source_;
    float target_ = 0.0f;
};

}  // namespace game
