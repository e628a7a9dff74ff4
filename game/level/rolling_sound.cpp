/*
 * Drives one looping audio source from the ball's motion. Each frame OnUpdate either silences it,
 * when the ball is out of play or something it needs is absent, or starts it if necessary and
 * moves its volume towards Target while setting the pitch directly. The source is created in
 * OnStart.
 */
#include "game/level/rolling_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "game/level/audio_manager.h"
#include "game/level/game_session.h"
#include "game/level/player_control.h"

namespace game {

// At speed 6 and size 1 this is 0.6 x 0.5 x 0.75 = 0.225. From size 2 on, the weight is full and
// only speed matters.
float RollingSound::VolumeFor(float speed, float size) {
    const float pace = std::clamp(speed / kLoudSpeed, 0.0f, 1.0f);
    const float weight = std::clamp(0.5f + 0.25f * size, 0.0f, 1.0f);
    return kMaxVolume * pace * weight;
}

float RollingSound::PitchFor(float speed, float size) {
    // Speed 5 at size 1 gives 0.95; at size 4 it gives 0.475, raised to the 0.5 minimum. The floor
    // on size keeps the root away from zero.
    const float pitch = (0.75f + 0.04f * std::max(speed, 0.0f)) / std::sqrt(std::max(size, 0.25f));
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

void RollingSound::OnStart() {
    engine::AudioSource& rumble = object().AddComponent<engine::AudioSource>();
    rumble.loop = true;
    rumble.SetVolume(0.0f);
    source_ = &rumble;
}

bool RollingSound::InPlay(const PlayerControl& ball) const {
    const GameSession* manager = ball.session();
    if (!manager || manager->Player.get() != &object()) return false;
    const PlayerControl::State state = ball.state();
    return state != PlayerControl::State::Idle && state != PlayerControl::State::Ended;
}

bool RollingSound::OnGround() const {
    const engine::SphereCollider* sphere = object().GetComponent<engine::SphereCollider>();
    const glm::vec3 scale = transform().localScale();
    // The largest axis scales the radius: 0.5 at scale 1.2 gives 0.6, so the ray reaches 0.7 below
    // the centre.
    const float radius = (sphere ? sphere->radius() : 0.5f) * std::max({scale.x, scale.y, scale.z});
    // The ray starts inside the ball, which it does not count as a hit.
    const glm::vec3 down(0.0f, -(radius + kGroundGap), 0.0f);
    return engine::PhysicsSystem::Of(engine()).world().RayCast(transform().position(), down,
                                                               nullptr);
}

float RollingSound::Target(const PlayerControl& ball) const {
    // Waiting at the finish line, paused or in the air, the ball makes no rolling sound.
    if (ball.state() == PlayerControl::State::WindUp) return 0.0f;
    if (engine().clock().timeScale() == 0.0f) return 0.0f;
    const engine::Rigidbody* body = ball.rb.get();
    // The ray is cast last, only when nothing cheaper has already decided on silence.
    if (!body || !OnGround()) return 0.0f;
    const glm::vec3 v = body->velocity();
    return VolumeFor(std::hypot(v.x, v.z), transform().localScale().x);
}

// Cuts the sound without a fade, unlike a pause or a jump, where the loop keeps running at volume
// 0.
void RollingSound::Silence() {
    target_ = 0.0f;
    engine::AudioSource* rumble = source_.get();
    if (!rumble || !rumble->isPlaying()) return;
    rumble->Stop();
    rumble->SetVolume(0.0f);
}

void RollingSound::OnUpdate() {
    engine::AudioSource* rumble = source_.get();
    const PlayerControl* ball = object().GetComponent<PlayerControl>();
    const AudioManager* sound = AudioManager::Instance();
    if (!rumble || !ball || !sound || !sound->rollClip || !InPlay(*ball)) {
        Silence();
        return;
    }
    const GameSession* manager = ball->session();
    // Muting leaves the volume alone, so the fade carries on and the rumble returns at the right
    // level.
    rumble->SetMute(manager && !manager->Sound());
    if (!rumble->isPlaying()) {
        rumble->clip = sound->rollClip;
        // Starting from 0 lets the fade below bring the sound in.
        rumble->SetVolume(0.0f);
        rumble->Play();
    }

    target_ = Target(*ball);
    // Faded on real time, so a pause fades it out too; a sudden change would click.
    const float step = kFadePerSecond * engine().clock().unscaledDeltaTime();
    const float volume = rumble->volume();
    // At 60 frames per second a step is about 0.083, so going from silence to the full 0.6 takes
    // about 0.12 s. The clamp lands on the target exactly, without overshooting.
    const float faded = std::clamp(target_, volume - step, volume + step);
    if (faded != volume) rumble->SetVolume(faded);
    const engine::Rigidbody* body = ball->rb.get();
    const glm::vec3 v = body ? body->velocity() : glm::vec3(0.0f);
    const float pitch = PitchFor(std::hypot(v.x, v.z), transform().localScale().x);
    if (pitch != rumble->pitch()) rumble->SetPitch(pitch);
}

}  // namespace game
