#pragma once
// 16-bit PCM WAV files: reading the format and length of one, writing one from samples.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio {

struct WavInfo {
    int sampleRate = 0;     // frames per second
    int channels = 0;       // 1 mono, 2 stereo
    int bitsPerSample = 0;  // 8, 16, 24 or 32
    std::uint32_t frames = 0;
    float seconds() const { return sampleRate > 0 ? static_cast<float>(frames) / static_cast<float>(sampleRate) : 0.f; }
};

// The format of a RIFF/WAVE file of integer PCM samples; empty (with `error` set when given) if the
// file is missing, not a WAV file or holds another encoding.
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file, std::string* error = nullptr);

// Reads the 16-bit samples of a file written like WriteWav16 (interleaved when stereo).
std::optional<std::vector<std::int16_t>> ReadWav16(const std::filesystem::path& file, WavInfo* info = nullptr);

// Writes interleaved 16-bit samples; false when the file cannot be written.
bool WriteWav16(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate,
                int channels);

}  // namespace platform::audio
