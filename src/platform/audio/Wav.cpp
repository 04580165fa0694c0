/*
 * Reads and writes WAV files byte by byte in little-endian order, whatever the host's own order.
 * Both readers go through ReadHeader, which checks the format and stops at the first sample byte;
 * ReadWavInfo ends there, while ReadWav16 reads on from that position. WriteWav16 produces the
 * plain layout of one fmt chunk followed by one data chunk, which ReadHeader accepts.
 */
#include "platform/audio/Wav.h"

#include <cstring>
#include <fstream>

namespace platform::audio {
namespace {

// Each byte is widened to unsigned before shifting, since a high byte shifted by 24 would not fit
// a signed int.
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void PutU32(std::ofstream& out, std::uint32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}
void PutU16(std::ofstream& out, std::uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
}

// Walks the chunks; leaves `in` at the start of the data chunk's bytes.
std::optional<WavInfo> ReadHeader(std::ifstream& in, std::uint32_t& dataBytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<WavInfo> {
        if (error) *error = why;
        return std::nullopt;
    };
    unsigned char riff[12];
    // Bytes 4 to 7, the RIFF size, are not compared with anything; the chunk walk relies on the
    // chunks' own sizes.
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");
    std::optional<WavInfo> info;
    for (;;) {
        unsigned char header[8];
        // Running out of chunks is the way out of the loop for a file without a data chunk.
        if (!in.read(reinterpret_cast<char*>(header), 8)) return fail("no data chunk");
        std::uint32_t size = U32(header + 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16, and 64 is the size of the buffer, so the
            // read cannot overrun it.
            if (size < 16 || size > 64) return fail("bad fmt chunk");
            unsigned char fmt[64];
            if (!in.read(reinterpret_cast<char*>(fmt), static_cast<std::streamsize>(size)))
                return fail("truncated fmt chunk");
            std::uint16_t encoding = U16(fmt);
            if (encoding != 1 && encoding != 0xFFFE) return fail("not integer PCM");
            info = WavInfo{};
            info->channels = U16(fmt + 2);
            info->sampleRate = static_cast<int>(U32(fmt + 4));
            info->bitsPerSample = U16(fmt + 14);
            // Refusing zero channels and bit depths that are zero or not whole bytes keeps the
            // divisor of the frame count below from being zero.
            if (info->channels < 1 || info->sampleRate <= 0 || info->bitsPerSample % 8 != 0 || info->bitsPerSample == 0)
                return fail("bad format values");
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!info) return fail("data before fmt");
            dataBytes = size;
            // 16-bit stereo takes 4 bytes a frame, so 1000 bytes give 250 frames; an incomplete
            // last frame is not counted.
            info->frames = size / static_cast<std::uint32_t>(info->channels * info->bitsPerSample / 8);
            return info;
        } else {
            // RIFF pads chunks to an even length without counting the pad byte in the size: a
            // chunk of 5 bytes is skipped as 6.
            in.seekg(size + (size & 1), std::ios::cur);
        }
        // Reading the fmt chunk consumed exactly its size, so its pad byte is skipped here; the
        // branch for other chunks has already done so.
        if (size & 1 && std::memcmp(header, "fmt ", 4) == 0) in.seekg(1, std::ios::cur);
    }
}

}  // namespace

std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open";
        return std::nullopt;
    }
    std::uint32_t dataBytes = 0;
    return ReadHeader(in, dataBytes, error);
}

std::optional<std::vector<std::int16_t>> ReadWav16(const std::filesystem::path& file, WavInfo* infoOut) {
    std::ifstream in(file, std::ios::binary);
    std::uint32_t dataBytes = 0;
    auto info = in ? ReadHeader(in, dataBytes, nullptr) : std::nullopt;
    // The samples are assembled from two bytes each, so other bit depths are refused rather than
    // misread.
    if (!info || info->bitsPerSample != 16) return std::nullopt;
    std::vector<unsigned char> bytes(dataBytes);
    // A file that ends before the size stated by its data chunk yields nothing, not a shortened
    // sound.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(dataBytes))) return std::nullopt;
    std::vector<std::int16_t> samples(dataBytes / 2);
    // The cast restores the sign: bytes FF FF become 65535 and then -1.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(U16(&bytes[2 * i]));
    // Filled only on success, so the caller's value is untouched when reading fails.
    if (infoOut) *infoOut = *info;
    return samples;
}

bool WriteWav16(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate,
                int channels) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36. One second of mono at 44100 Hz has 88200 data bytes, giving 88236.
    PutU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    PutU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, dataBytes);
    for (auto s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace platform::audio
