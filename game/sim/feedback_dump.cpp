/*
 * Reports what the headless platform recorded since the last call, as JSON arrays. Sounds, Music
 * and Vibrations each keep their own position in the records, so calling one does not use up
 * entries for another. Sounds and Music read the same sound list and split it by IsMusic, both
 * leaving out stops.
 */
#include "game/sim/feedback_dump.h"

#include <string>

#include "engine/backends/null/null_platform.h"
#include "game/core/const.h"
#include "game/level/audio_manager.h"

namespace game {

namespace {

// The effect's identifier for a clip path, or null for clips that are not effects.
nlohmann::ordered_json EffectName(const std::string& clip) {
    // Entry i names the clip that SBSFX(i) gives, so both must keep the same order: index 10 is
    // KICK. TOTAL_SFX must not exceed the 11 names here, or the loop would read past the table.
    static const char* const kNames[] = {"ACCEPT", "BUY",         "COIN",  "DECLINE", "WIN", "LOSE",
                                         "FINISH", "FINISH_HOLE", "CRASH", "STICK",   "KICK"};
    for (int i = 0; i < Const::TOTAL_SFX; ++i) {
        if (clip == Const::SFX_PATH + AudioManager::SBSFX(i)) return kNames[i];
    }
    return nullptr;
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsMusic(const std::string& clip) {
    return clip.rfind(Const::BGM_PATH, 0) == 0;
}

}  // namespace

nlohmann::ordered_json FeedbackDump::Sounds(const engine::NullPlatform& platform) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const auto& records = platform.Sounds();
    for (const engine::SoundRecord& record : records.Since(soundsSeen_)) {
        if (record.kind == engine::SoundRecord::Kind::Stop || IsMusic(record.clip)) continue;
        nlohmann::ordered_json sound;
        sound["frame"] = record.frame;
        sound["sfx"] = EffectName(record.clip);
        sound["clip"] = record.clip;
        sound["muted"] = record.muted;
        sound["pitch"] = record.pitch;
        out.push_back(sound);
    }
    // The position moves past skipped records too, so a stop or a music start is not looked at
    // again by the next call.
    soundsSeen_ = records.End();
    return out;
}

nlohmann::ordered_json FeedbackDump::Music(const engine::NullPlatform* platform) {
    nlohmann::ordered_json music;
    const AudioManager* sound = AudioManager::Instance();
    // Either the manager or its source may be absent; clip is then null and the two flags below
    // are false.
    const engine::AudioSource* source = sound ? sound->audioSourceBGM.get() : nullptr;
    music["clip"] =
        source && source->clip ? nlohmann::json(source->clip->path()) : nlohmann::json();
    music["playing"] = source && source->isPlaying();
    music["muted"] = source && source->mute();
    nlohmann::ordered_json starts = nlohmann::ordered_json::array();
    // Without the headless platform the music's present state is still reported, starts is an
    // empty array and the position is left alone.
    if (platform) {
        const auto& records = platform->Sounds();
        for (const engine::SoundRecord& record : records.Since(musicSeen_)) {
            if (record.kind == engine::SoundRecord::Kind::Stop || !IsMusic(record.clip)) continue;
            starts.push_back({{"frame", record.frame}, {"clip", record.clip}});
        }
        musicSeen_ = records.End();
    }
    music["starts"] = starts;
    return music;
}

// Reading moves the position on, so a second call with no new vibration in between returns an
// empty array.
nlohmann::ordered_json FeedbackDump::Vibrations(const engine::NullPlatform& platform) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const auto& records = platform.VibrationRecords();
    for (const auto& record : records.Since(vibrationsSeen_))
        out.push_back({{"frame", record.frame}, {"ms", record.milliseconds}});
    vibrationsSeen_ = records.End();
    return out;
}

}  // namespace game
