// Decodes an Ogg Vorbis file (mono or stereo) to 16-bit samples.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::internal {

struct OggData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Fills *out from a whole Ogg Vorbis file; false (with *error) when it is malformed or
// unsupported.
bool ReadOgg(std::span<const uint8_t> bytes, OggData* out, std::string* error);

// The file checked as ReadOgg checks it before decoding (whole pages with good checksums, a
// readable codec set-up, one or two channels), then its rate, channels and length in frames
// (per channel) from the stream's last position, without decoding it: for a run that keeps the
// time of its sounds but plays none. Decoding the same file gives exactly this many frames.
struct OggLength {
    int sampleRate = 0;
    int channels = 0;
    size_t frames = 0;
};
bool ReadOggLength(std::span<const uint8_t> bytes, OggLength* out, std::string* error);

// The same decoding a piece at a time, for loads spread over frames: Begin checks the file and
// opens the decoder, each DecodeSome decodes a few thousand frames, Finish gives the result
// (what ReadOgg gives for the same file).
class OggDecoding {
public:
    OggDecoding();
    ~OggDecoding();
    OggDecoding(const OggDecoding&) = delete;
    OggDecoding& operator=(const OggDecoding&) = delete;

    // Takes the file; false (with *error) when it is malformed or unsupported.
    bool Begin(std::vector<uint8_t> bytes, std::string* error);
    // Decodes up to `chunks` more pieces; true once the stream has ended.
    bool DecodeSome(int chunks);
    // After the end: fills *out; false (with *error) when decoding stopped at damage.
    bool Finish(OggData* out, std::string* error);
    // After a good Begin: the rate, channels and frames the whole stream holds.
    OggLength Length() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine::internal
