// Ogg Vorbis clips: decoding the test clips, and malformed Ogg and WAV files through the loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resources/audio_clip.h"
#include "engine/resources/resources.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(ROLLKICK_TEST_DATA_DIR) / "resources";

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Largest magnitude and sign changes of every `stride`-th sample from `first` on.
struct Shape {
    int peak = 0;
    int crossings = 0;
};
Shape ShapeOf(const std::vector<int16_t>& samples, size_t first, size_t stride) {
    Shape shape;
    int previous = 0;
    for (size_t i = first; i < samples.size(); i += stride) {
        const int value = samples[i];
        shape.peak = std::max(shape.peak, std::abs(value));
        if ((value > 0 && previous < 0) || (value < 0 && previous > 0)) ++shape.crossings;
        if (value != 0) previous = value;
    }
    return shape;
}

TEST(OggClip, DecodesTheMonoTestToneWithItsExactLength) {
    std::string error;
    auto tone = AudioClip::FromOgg(ReadBytes(kData / "Audio/Tone.ogg"), &error);
    ASSERT_NE(tone, nullptr) << error;
    EXPECT_EQ(tone->format(), AudioClip::SampleFormat::Int16);
    EXPECT_EQ(tone->sampleRate(), 22050);
    EXPECT_EQ(tone->channels(), 1);
    EXPECT_EQ(tone->frameCount(), 5512u);  // 0.25 s, to the sample
    // 440 Hz at half scale: 220 sign changes in a quarter second.
    const Shape shape = ShapeOf(tone->samples16(), 0, 1);
    EXPECT_NEAR(shape.peak, 16384, 1600);
    EXPECT_NEAR(shape.crossings, 220, 2);
}

TEST(OggClip, DecodesStereoInterleaved) {
    std::string error;
    auto stereo = AudioClip::FromOgg(ReadBytes(kData / "Audio/Stereo.ogg"), &error);
    ASSERT_NE(stereo, nullptr) << error;
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->frameCount(), 2205u);
    // The tone is on the left only.
    const Shape left = ShapeOf(stereo->samples16(), 0, 2);
    const Shape right = ShapeOf(stereo->samples16(), 1, 2);
    EXPECT_NEAR(left.crossings, 88, 2);
    EXPECT_GT(left.peak, 12000);
    EXPECT_LT(right.peak, 800);
}

// A test folder of its own, removed afterwards.
class ClipFolder {
public:
    ClipFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("rollkick_clips_" + std::string(test->name()) + "_" +
                                             std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(path_);
        fs::create_directories(path_ / "Sounds");
    }
    ~ClipFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

private:
    fs::path path_;
};

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Recomputes every page's checksum, so a change inside the pages reaches the decoder.
void SignPages(std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at + 27 <= bytes.size()) {
        uint8_t* page = bytes.data() + at;
        size_t size = 27 + page[26];
        for (size_t i = 0; i < page[26]; ++i)
            size += page[27 + i];
        uint32_t crc = 0;
        for (size_t i = 0; i < size; ++i) {
            const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
            crc ^= uint32_t{byte} << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i)
            page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += size;
    }
}

// The clip with its first codebook claiming about 1.4 million sparse entries that the setup
// does not hold: the decoder takes its tables for them before it finds the setup invalid.
std::vector<uint8_t> WithOversizedCodebook(std::vector<uint8_t> bytes) {
    const uint8_t sync[] = {'B', 'C', 'V'};
    auto book = std::search(bytes.begin(), bytes.end(), std::begin(sync), std::end(sync));
    EXPECT_NE(book, bytes.end());
    if (book == bytes.end()) return bytes;
    const size_t entries = static_cast<size_t>(book - bytes.begin()) + 5;
    bytes[entries] = 0x55;
    bytes[entries + 1] = 0x55;
    bytes[entries + 2] = 0x15;
    bytes[entries + 3] = 0x02;  // not ordered, sparse
    SignPages(bytes);
    return bytes;
}

TEST(OggClip, MalformedFilesGiveNoneWithOneWarningNamingThem) {
    const std::vector<uint8_t> tone = ReadBytes(kData / "Audio/Tone.ogg");
    const std::vector<uint8_t> wav =
        ReadBytes(fs::path(ROLLKICK_TEST_DATA_DIR) / "game/loader/Beep.wav");
    ASSERT_FALSE(tone.empty());
    ASSERT_FALSE(wav.empty());
    auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    auto damaged = [](std::vector<uint8_t> bytes, size_t at) {
        bytes[at] ^= 0x5a;
        return bytes;
    };
    std::vector<uint8_t> trailing = tone;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});

    struct Case {
        const char* name;
        const char* extension;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty ogg", ".ogg", {}, "empty"},
        {"text as ogg", ".ogg", Bytes("OggS, or so it says"), "ends early"},
        {"wav named ogg", ".ogg", wav, "not an Ogg stream"},
        {"cut in the headers", ".ogg", cut(tone, 200), "ends early"},
        {"cut in the sound", ".ogg", cut(tone, tone.size() - 100), "ends early"},
        {"damaged codec setup", ".ogg", damaged(tone, 1000), "damaged page"},
        // Under the leak checker this also shows the decoder's memory is freed.
        {"invalid codec setup", ".ogg", WithOversizedCodebook(tone), "invalid codec setup"},
        {"damaged sound", ".ogg", damaged(tone, tone.size() - 50), "damaged page"},
        {"junk after the end", ".ogg", trailing, "not an Ogg stream"},
        {"three channels", ".ogg", ReadBytes(kData / "Audio/Surround.ogg"), "channel count 3"},
        {"empty wav", ".wav", {}, "RIFF"},
        {"text as wav", ".wav", Bytes("RIFF not really"), "RIFF"},
        {"cut wav", ".wav", cut(wav, wav.size() - 3), "past the end"},
    };
    test_support::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipFolder folder;
        folder.Write(std::string("Sounds/Bad") + c.extension, c.bytes);
        Resources resources(folder.path());
        log.Clear();
        EXPECT_EQ(resources.Load<AudioClip>("Sounds/Bad"), nullptr);
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_NE(log.messages[0].find("Sounds/Bad"), std::string::npos) << log.messages[0];
        EXPECT_NE(log.messages[0].find(c.reason), std::string::npos) << log.messages[0];
    }
}

// Every Ogg file of the game and of the tests: read for its timing only, a clip has the rate,
// channels and length to the frame that decoding it gives, and no samples.
TEST(OggClip, TimingOnlyClipsMatchTheDecodedOnesToTheFrame) {
    int files = 0;
    for (const fs::path& root : {fs::path(ROLLKICK_ASSETS_DIR), fs::path(ROLLKICK_TEST_DATA_DIR)}) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".ogg") continue;
            SCOPED_TRACE(entry.path().string());
            const std::vector<uint8_t> bytes = ReadBytes(entry.path());
            std::string decodeError, timingError;
            auto decoded = AudioClip::FromOgg(bytes, &decodeError);
            auto timed = AudioClip::TimingFromOgg(bytes, &timingError);
            if (!decoded) {
                EXPECT_EQ(timed, nullptr);
                continue;
            }
            ++files;
            ASSERT_NE(timed, nullptr) << timingError;
            EXPECT_EQ(timed->sampleRate(), decoded->sampleRate());
            EXPECT_EQ(timed->channels(), decoded->channels());
            EXPECT_EQ(timed->frameCount(), decoded->frameCount());
            EXPECT_EQ(timed->lengthSeconds(), decoded->lengthSeconds());
            EXPECT_TRUE(decoded->hasSamples());
            EXPECT_FALSE(timed->hasSamples());
            EXPECT_TRUE(timed->samples16().empty());
        }
    }
    EXPECT_GT(files, 10);  // the game's music and effects are among them
}

// Read for its timing only, a broken file is refused for the same reason as when decoding.
TEST(OggClip, TimingOnlyRefusesWhatDecodingRefuses) {
    const std::vector<uint8_t> tone = ReadBytes(kData / "Audio/Tone.ogg");
    ASSERT_FALSE(tone.empty());
    std::vector<uint8_t> cut(tone.begin(), tone.end() - 100);
    std::vector<uint8_t> damaged = tone;
    damaged[1000] ^= 0x5a;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"cut in the sound", cut},
        {"damaged page", damaged},
        {"invalid codec setup", WithOversizedCodebook(tone)},
        {"three channels", ReadBytes(kData / "Audio/Surround.ogg")},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::string decodeError, timingError;
        EXPECT_EQ(AudioClip::FromOgg(bytes, &decodeError), nullptr);
        EXPECT_EQ(AudioClip::TimingFromOgg(bytes, &timingError), nullptr);
        EXPECT_EQ(timingError, decodeError);
    }
}

TEST(OggClip, LoadsThroughResourcesAfterWav) {
    ClipFolder folder;
    const std::vector<uint8_t> tone = ReadBytes(kData / "Audio/Tone.ogg");
    folder.Write("Sounds/Tone.ogg", tone);
    folder.Write("Sounds/Both.ogg", tone);
    folder.Write("Sounds/Both.wav",
                 ReadBytes(fs::path(ROLLKICK_TEST_DATA_DIR) / "game/loader/Beep.wav"));
    Resources resources(folder.path());
    test_support::LogCapture log;

    auto loaded = resources.Load<AudioClip>("Sounds/Tone");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->path(), "Sounds/Tone");
    EXPECT_EQ(loaded->frameCount(), 5512u);
    // With both files present the WAV one is found first.
    auto both = resources.Load<AudioClip>("Sounds/Both");
    ASSERT_NE(both, nullptr);
    EXPECT_NE(both->frameCount(), 5512u);
    EXPECT_TRUE(log.messages.empty());
}

// An asynchronous load under a frame budget decodes an Ogg clip a few pieces per Poll: the clip
// is the same as a whole decode's, cached as a synchronous load would be, and a file damaged
// in its sound still gives none with one warning naming it.
TEST(OggClip, DecodedInPiecesUnderABudgetItIsTheSameClip) {
    ClipFolder folder;
    for (const char* name : {"Tone", "Stereo"})
        folder.Write(std::string("Sounds/") + name + ".ogg",
                     ReadBytes(kData / (std::string("Audio/") + name + ".ogg")));
    std::vector<uint8_t> damaged = ReadBytes(kData / "Audio/Tone.ogg");
    damaged[damaged.size() - 50] ^= 0x5a;
    folder.Write("Sounds/Damaged.ogg", damaged);
    Resources resources(folder.path());
    test_support::LogCapture log;
    for (const char* name : {"Tone", "Stereo"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string("Sounds/") + name;
        auto request = resources.LoadAsync(path);
        int polls = 0;
        while (!request->done() && polls < 100) {
            resources.Poll(0.0);  // a budget spent at once: one piece a Poll
            ++polls;
        }
        EXPECT_GE(polls, 2) << "spread over Polls";
        auto pieces = request->As<AudioClip>();
        ASSERT_NE(pieces, nullptr);
        std::string error;
        auto whole = AudioClip::FromOgg(ReadBytes(folder.path() / (path + ".ogg")), &error);
        ASSERT_NE(whole, nullptr) << error;
        EXPECT_EQ(pieces->channels(), whole->channels());
        EXPECT_EQ(pieces->sampleRate(), whole->sampleRate());
        EXPECT_EQ(pieces->samples16(), whole->samples16());
        EXPECT_EQ(pieces->path(), path);
        EXPECT_EQ(resources.Load<AudioClip>(path), pieces) << "kept in the cache";
    }
    EXPECT_TRUE(log.messages.empty());

    auto bad = resources.LoadAsync("Sounds/Damaged");
    for (int polls = 0; !bad->done() && polls < 100; ++polls)
        resources.Poll(0.0);
    ASSERT_TRUE(bad->done());
    EXPECT_EQ(bad->asset(), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("Sounds/Damaged"), std::string::npos) << log.messages[0];
    EXPECT_NE(log.messages[0].find("damaged page"), std::string::npos) << log.messages[0];
}

}  // namespace
}  // namespace engine
