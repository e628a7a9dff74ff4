// What the OpenAL sound output really plays, heard through OpenAL Soft's driver that writes the
// mixed output to a WAV file: a played clip arrives (at its pitch), pitch changes its frequency
// and length, and a muted source goes quiet at once, including what it was already playing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "engine/backends/openal/openal_device.h"
#include "engine/resources/audio_clip.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 22050;

// `seconds` of a 440 Hz sine at half scale.
std::shared_ptr<AudioClip> Tone(double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(16384 * std::sin(2 * M_PI * 440.0 * i / kRate));
    return std::make_shared<AudioClip>(kRate, 1, std::move(samples));
}

// The output file as one channel: its left samples, -1..1.
struct Recording {
    int rate = 0;
    std::vector<float> left;

    // Largest magnitude from `from` to `to` seconds (to < 0: the end).
    float Peak(double from, double to) const {
        const size_t first = static_cast<size_t>(from * rate);
        const size_t last = to < 0 ? left.size() : std::min(left.size(), size_t(to * rate));
        float peak = 0.0f;
        for (size_t i = first; i < last; ++i)
            peak = std::max(peak, std::fabs(left[i]));
        return peak;
    }
};

// One folder for the whole program: OpenAL reads its settings (and so the output file's name)
// once, when the first device opens.
class WaveFolder : public ::testing::Environment {
public:
    static const fs::path& path() {
        static const fs::path folder =
            fs::temp_directory_path() / ("rollkick_wave_" + std::to_string(getpid()));
        return folder;
    }
    void SetUp() override {
        fs::remove_all(path());
        fs::create_directories(path());
        std::ofstream(path() / "alsoft.conf")
            << "[general]\ndrivers = wave\n[wave]\nfile = " << (path() / "out.wav").string()
            << "\n";
        setenv("ALSOFT_CONF", (path() / "alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    void TearDown() override { fs::remove_all(path()); }
};
const auto* const kWaveFolder = ::testing::AddGlobalTestEnvironment(new WaveFolder);

class WaveOutputTest : public ::testing::Test {
protected:
    // Closes the device (which finishes the file) and reads what it wrote.
    Recording Finish(std::unique_ptr<AudioDevice> device) {
        device.reset();
        std::ifstream in(WaveFolder::path() / "out.wav", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        std::string error;
        auto clip = AudioClip::FromWav(bytes, &error);
        Recording recording;
        EXPECT_NE(clip, nullptr) << error;
        if (!clip) return recording;
        recording.rate = clip->sampleRate();
        const size_t channels = static_cast<size_t>(clip->channels());
        for (size_t i = 0; i < clip->frameCount(); ++i) {
            recording.left.push_back(clip->format() == AudioClip::SampleFormat::Float32
                                         ? clip->samplesFloat()[i * channels]
                                         : clip->samples16()[i * channels] / 32768.0f);
        }
        return recording;
    }

    test_support::LogCapture log;
};

// How long the recording is loud (seconds) and the frequency it is loud at (Hz); 0 and 0 when
// it is silent.
struct Heard {
    double seconds = 0.0;
    double frequency = 0.0;
};
Heard Listen(const Recording& out) {
    size_t first = out.left.size();
    size_t last = 0;
    for (size_t i = 0; i < out.left.size(); ++i) {
        if (std::fabs(out.left[i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= last) return {};
    const double heard = double(last - first) / out.rate;
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i)
        crossings += (out.left[i - 1] < 0) != (out.left[i] < 0);
    return {heard, crossings / heard / 2};
}

TEST_F(WaveOutputTest, APlayedClipReachesTheOutput) {
    std::unique_ptr<AudioDevice> device = CreateOpenAlAudioDevice();
    ASSERT_TRUE(log.messages.empty()) << log.messages[0];
    const AudioSourceId source = device->CreateSource();
    device->PlayOneShot(source, device->Upload(Tone(0.3)), 1.0f);
    for (int i = 0; i < 200 && device->SoundingVoices(source) > 0; ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    const Recording out = Finish(std::move(device));
    ASSERT_GT(out.rate, 0);

    // Loud where the tone played, for about its length, at its pitch.
    const Heard heard = Listen(out);
    ASSERT_GT(heard.seconds, 0.0) << "the output file is silent";
    EXPECT_GT(out.Peak(0, -1), 0.2f);
    EXPECT_NEAR(heard.seconds, 0.3, 0.03);
    EXPECT_NEAR(heard.frequency, 440.0, 15.0);
}

TEST_F(WaveOutputTest, PitchRaisesTheToneAndShortensIt) {
    // The source's pitch times the one-shot's: 0.75 x 2 plays the 440 Hz, 0.3 s tone at 660 Hz
    // for 0.2 s.
    std::unique_ptr<AudioDevice> device = CreateOpenAlAudioDevice();
    ASSERT_TRUE(log.messages.empty()) << log.messages[0];
    const AudioSourceId source = device->CreateSource();
    device->SetPitch(source, 0.75f);
    device->PlayOneShot(source, device->Upload(Tone(0.3)), 1.0f, 2.0f);
    for (int i = 0; i < 200 && device->SoundingVoices(source) > 0; ++i)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(100ms);
    const Heard heard = Listen(Finish(std::move(device)));
    ASSERT_GT(heard.seconds, 0.0) << "the output file is silent";
    EXPECT_NEAR(heard.seconds, 0.2, 0.03);
    EXPECT_NEAR(heard.frequency, 660.0, 20.0);
}

TEST_F(WaveOutputTest, MutingSilencesWhatIsSoundingAndWhatStartsAfter) {
    std::unique_ptr<AudioDevice> device = CreateOpenAlAudioDevice();
    ASSERT_TRUE(log.messages.empty()) << log.messages[0];
    const AudioSourceId source = device->CreateSource();
    const AudioClipId tone = device->Upload(Tone(0.5));
    device->Play(source, tone, true);
    std::this_thread::sleep_for(300ms);
    device->SetMuted(source, true);
    device->PlayOneShot(source, tone, 1.0f);
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(device->IsPlaying(source));  // muted, not stopped
    const Recording out = Finish(std::move(device));
    ASSERT_GT(out.rate, 0);

    EXPECT_GT(out.Peak(0, -1), 0.2f) << "nothing was heard before muting";
    // The file ends at least 400 ms after the mute: its last 200 ms must be silent.
    const double length = double(out.left.size()) / out.rate;
    EXPECT_LT(out.Peak(length - 0.2, -1), 0.001f);
}

}  // namespace
}  // namespace engine
