#include "engine/resources/internal/ogg_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine::internal {

namespace {

// Frames decoded per call.
constexpr int kChunkFrames = 4096;

std::string DecoderError(int code) {
    switch (code) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "uses a feature the decoder lacks";
        case VORBIS_too_many_channels:
            return "too many channels";
        case VORBIS_unexpected_eof:
            return "the file ends early";
        case VORBIS_invalid_setup:
            return "invalid codec setup";
        case VORBIS_invalid_stream:
            return "invalid audio stream";
        case VORBIS_missing_capture_pattern:
            return "not an Ogg stream";
        case VORBIS_invalid_first_page:
            return "invalid first page";
        case VORBIS_bad_packet_type:
            return "unexpected packet type";
        default:
            return "decoder error " + std::to_string(code);
    }
}

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, starting at 0, over
// the page with its checksum field taken as zero.
uint32_t PageChecksum(std::span<const uint8_t> page) {
    static const auto kTable = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04c11db7u : value << 1;
            table[i] = value;
        }
        return table;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ kTable[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

// The decoder trusts the container: it plays a cut-off file up to the cut and damaged pages as
// noise. So the file must be whole pages with good checksums, the last one ending the stream.
bool CheckPages(std::span<const uint8_t> bytes, std::string* error) {
    constexpr size_t kHeader = 27;
    constexpr uint8_t kEndOfStream = 0x04;
    size_t at = 0;
    uint8_t flags = 0;
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        const uint8_t* page = bytes.data() + at;
        if (std::memcmp(page, "OggS", std::min<size_t>(left, 4)) != 0) {
            *error = "not an Ogg stream";
            return false;
        }
        if (left < kHeader || left < kHeader + page[26]) {
            *error = "the file ends early";
            return false;
        }
        const size_t segments = page[26];
        size_t size = kHeader + segments;
        for (size_t i = 0; i < segments; ++i)
            size += page[kHeader + i];
        if (left < size) {
            *error = "the file ends early";
            return false;
        }
        const uint32_t stored = static_cast<uint32_t>(page[22]) | (uint32_t(page[23]) << 8) |
                                (uint32_t(page[24]) << 16) | (uint32_t(page[25]) << 24);
        if (PageChecksum(bytes.subspan(at, size)) != stored) {
            *error = "damaged page at byte " + std::to_string(at);
            return false;
        }
        flags = page[5];
        at += size;
    }
    if (!(flags & kEndOfStream)) {
        *error = at == 0 ? "the file is empty" : "the file ends early";
        return false;
    }
    return true;
}

// Memory the decoder may use, tried from the smallest size up. Handing the decoder its memory
// keeps every allocation in a block we own: on a damaged codec setup the decoder gives up
// without freeing what it took so far, so its own allocations would leak. Clips whose decoder
// needs more than the largest size are refused as out of memory.
constexpr size_t kFirstDecoderMemory = size_t{256} << 10;
constexpr size_t kMostDecoderMemory = size_t{32} << 20;

// An open decoder and the memory it lives in.
struct Decoder {
    std::vector<uint8_t> memory;
    stb_vorbis* handle = nullptr;
    ~Decoder() {
        if (handle) stb_vorbis_close(handle);
    }
};

// Opens the decoder in the smallest memory block it fits; false with *code when it cannot.
bool OpenDecoder(std::span<const uint8_t> bytes, Decoder* decoder, int* code) {
    for (size_t size = kFirstDecoderMemory; size <= kMostDecoderMemory; size *= 2) {
        decoder->memory.assign(size, 0);
        const stb_vorbis_alloc block{reinterpret_cast<char*>(decoder->memory.data()),
                                     static_cast<int>(size)};
        decoder->handle =
            stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), code, &block);
        if (decoder->handle) return true;
        if (*code != VORBIS_outofmem) break;
    }
    decoder->memory = {};
    return false;
}

}  // namespace

struct OggDecoding::State {
    std::vector<uint8_t> bytes;  // the decoder reads from here
    Decoder decoder;
    stb_vorbis_info info{};
    std::vector<int16_t> samples;
    bool ended = false;
};

OggDecoding::OggDecoding() : state_(std::make_unique<State>()) {}
OggDecoding::~OggDecoding() = default;

bool OggDecoding::Begin(std::vector<uint8_t> bytes, std::string* error) {
    state_->bytes = std::move(bytes);
    const std::span<const uint8_t> file(state_->bytes);
    if (file.size() > static_cast<size_t>(INT_MAX)) {
        *error = "file is too large";
        return false;
    }
    if (!CheckPages(file, error)) return false;
    int code = VORBIS__no_error;
    if (!OpenDecoder(file, &state_->decoder, &code)) {
        *error = "not a readable Ogg Vorbis file: " + DecoderError(code);
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(state_->decoder.handle);
    if (info.channels != 1 && info.channels != 2) {
        *error = "unsupported channel count " + std::to_string(info.channels);
        return false;
    }
    if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(INT_MAX)) {
        *error = "unusable sample rate " + std::to_string(info.sample_rate);
        return false;
    }
    state_->info = info;
    return true;
}

bool OggDecoding::DecodeSome(int chunks) {
    State& state = *state_;
    if (!state.decoder.handle) return state.ended = true;
    const int channels = state.info.channels;
    const int chunk = kChunkFrames * channels;
    std::vector<int16_t>& samples = state.samples;
    for (int i = 0; i < chunks && !state.ended; ++i) {
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(chunk));
        const int frames = stb_vorbis_get_samples_short_interleaved(state.decoder.handle, channels,
                                                                    samples.data() + at, chunk);
        samples.resize(at + static_cast<size_t>(frames) * static_cast<size_t>(channels));
        state.ended = frames == 0;
    }
    return state.ended;
}

bool OggDecoding::Finish(OggData* out, std::string* error) {
    State& state = *state_;
    if (!state.decoder.handle || !state.ended) {
        *error = "the decoding did not run to its end";
        return false;
    }
    // The decoder stops quietly at a damaged packet: its error code tells it from the end.
    const int code = stb_vorbis_get_error(state.decoder.handle);
    if (code != VORBIS__no_error) {
        *error = DecoderError(code);
        return false;
    }
    out->sampleRate = static_cast<int>(state.info.sample_rate);
    out->channels = state.info.channels;
    out->samples = std::move(state.samples);
    return true;
}

OggLength OggDecoding::Length() const {
    const State& state = *state_;
    OggLength length;
    length.sampleRate = static_cast<int>(state.info.sample_rate);
    length.channels = state.info.channels;
    length.frames = stb_vorbis_stream_length_in_samples(state.decoder.handle);
    return length;
}

namespace {

// Begins a decoding of a copy of bytes, refusing a file too large before copying it.
bool BeginOnCopy(std::span<const uint8_t> bytes, OggDecoding& decoding, std::string* error) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        *error = "file is too large";
        return false;
    }
    return decoding.Begin(std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
}

}  // namespace

bool ReadOggLength(std::span<const uint8_t> bytes, OggLength* out, std::string* error) {
    OggDecoding decoding;
    if (!BeginOnCopy(bytes, decoding, error)) return false;
    *out = decoding.Length();
    return true;
}

bool ReadOgg(std::span<const uint8_t> bytes, OggData* out, std::string* error) {
    OggDecoding decoding;
    if (!BeginOnCopy(bytes, decoding, error)) return false;
    while (!decoding.DecodeSome(64)) {
    }
    return decoding.Finish(out, error);
}

}  // namespace engine::internal
