#pragma once
// Ogg Vorbis clips (the browser build's sounds), decoded with stb_vorbis. Browser build only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/Wav.h"

namespace platform::audio {

struct DecodedSound {
    WavInfo info;                       // 16-bit PCM of the decoded stream
    std::vector<std::int16_t> samples;  // interleaved when stereo
};

// The decoded format and length of an Ogg Vorbis file, without decoding it; empty (with `error`
// set when given) when the file is missing or not Ogg Vorbis.
std::optional<WavInfo> ReadOggInfo(const std::filesystem::path& file, std::string* error = nullptr);
// The whole file decoded to 16-bit samples; empty (with `error`) as above.
std::optional<DecodedSound> DecodeOgg(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace platform::audio
