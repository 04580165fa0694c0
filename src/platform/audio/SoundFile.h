#pragma once
// Finding and reading clip files of either format the builds ship: 16-bit WAV (the desktop's
// sounds) and Ogg Vorbis (the browser's, read with stb_vorbis in the browser build only).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/Wav.h"

namespace platform::audio {

// Whether this build decodes Ogg Vorbis clips.
bool CanReadOgg();

// The file of clip `name` in `folder`: <name>.wav when it exists, else <name>.ogg where this build
// reads Ogg and that file exists, else the .wav path (whose reading then reports it missing).
std::filesystem::path FindSoundFile(const std::filesystem::path& folder, std::string_view name);

// The PCM format and length of a .wav or .ogg file; empty (with `error` set when given) when it is
// missing, damaged or of a format this build does not read.
std::optional<WavInfo> ReadSoundInfo(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace platform::audio
