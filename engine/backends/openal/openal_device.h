// Sound output through OpenAL: OpenAL Soft on desktops, the browser's Web Audio in web builds.
// A platform backend with a sound device makes one in its constructor and hands it over:
//
//   SetAudioDevice(CreateOpenAlAudioDevice());
//
// Clips become OpenAL buffers once, when first uploaded. Each source owns a fixed set of OpenAL
// voices (its own and AudioDevice::kOneShotVoices for one-shots), made with the source, so
// playing never allocates. When no device can be opened it logs one warning and gives an output
// that plays nothing; the game runs on in silence.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/audio_device.h"

namespace engine {

struct OpenAlDeviceDef {
    std::string deviceName;  // empty: the system's default output
};

std::unique_ptr<AudioDevice> CreateOpenAlAudioDevice(const OpenAlDeviceDef& def = {});

}  // namespace engine
