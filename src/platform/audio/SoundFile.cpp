/*
 * Picks the .wav or .ogg file of a clip and hands its reading to the matching reader, with
 * __EMSCRIPTEN__ settling at compile time whether Ogg takes part.
 */
#include "platform/audio/SoundFile.h"

#include <system_error>

#if defined(__EMSCRIPTEN__)
#include "platform/audio/OggVorbis.h"
#endif

namespace platform::audio {

bool CanReadOgg() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return false;
#endif
}

std::filesystem::path FindSoundFile(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path wav = folder / (std::string(name) + ".wav");
    std::error_code ec;
    // Without Ogg support the .wav path is returned without looking at the disk.
    if (!CanReadOgg() || std::filesystem::exists(wav, ec)) return wav;
    std::filesystem::path ogg = folder / (std::string(name) + ".ogg");
    return std::filesystem::exists(ogg, ec) ? ogg : wav;
}

std::optional<WavInfo> ReadSoundInfo(const std::filesystem::path& file, std::string* error) {
    // The comparison is case-sensitive; every other extension goes to the WAV reader.
    if (file.extension() == ".ogg") {
#if defined(__EMSCRIPTEN__)
        return ReadOggInfo(file, error);
#else
        if (error) *error = "Ogg Vorbis clips are read only by the browser build";
        return std::nullopt;
#endif
    }
    return ReadWavInfo(file, error);
}

}  // namespace platform::audio
