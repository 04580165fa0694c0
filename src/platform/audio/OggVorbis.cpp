// The one translation unit holding stb_vorbis's implementation (built outside unity batches, so
// its macros stay here).
#include "platform/audio/OggVorbis.h"

#include <stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace platform::audio {
namespace {

// As the deleter of the unique_ptr, it closes the decoder on every early return of the readers
// below.
struct VorbisCloser {
    void operator()(stb_vorbis* vorbis) const { stb_vorbis_close(vorbis); }
};

// A path that is not a regular file gets its own message before stb_vorbis is tried. The
// error_code overload keeps a failing file system query from throwing, so it ends as "no such
// file" too.
std::unique_ptr<stb_vorbis, VorbisCloser> Open(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = "no such file";
        return nullptr;
    }
    int code = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(stb_vorbis_open_filename(file.string().c_str(), &code, nullptr));
    if (!vorbis && error) *error = "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")";
    return vorbis;
}

WavInfo InfoOf(stb_vorbis* vorbis) {
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    WavInfo out;
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.bitsPerSample = 16;
    // stb_vorbis counts samples per channel, which is what a frame is here: two seconds of stereo
    // at 44100 Hz give 88200, not 176400.
    out.frames = stb_vorbis_stream_length_in_samples(vorbis);
    return out;
}

bool Usable(const WavInfo& info, std::string* error) {
    if (info.sampleRate > 0 && (info.channels == 1 || info.channels == 2)) return true;
    if (error) *error = "unsupported Ogg Vorbis stream (" + std::to_string(info.channels) + " channels)";
    return false;
}

}  // namespace

std::optional<WavInfo> ReadOggInfo(const std::filesystem::path& file, std::string* error) {
    auto vorbis = Open(file, error);
    if (!vorbis) return std::nullopt;
    WavInfo info = InfoOf(vorbis.get());
    if (!Usable(info, error)) return std::nullopt;
    return info;
}

std::optional<DecodedSound> DecodeOgg(const std::filesystem::path& file, std::string* error) {
    auto vorbis = Open(file, error);
    if (!vorbis) return std::nullopt;
    DecodedSound sound;
    sound.info = InfoOf(vorbis.get());
    if (!Usable(sound.info, error)) return std::nullopt;
    const auto channels = static_cast<std::size_t>(sound.info.channels);
    // The stated length is only a first guess at the size; the loop grows the buffer when needed
    // and the resize after it sets the final size.
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames) * channels);
    std::size_t frames = 0;
    // The stated length can be short of the real one; decode in chunks until the stream ends.
    std::vector<short> chunk(4096 * channels);
    for (;;) {
        // The last argument counts shorts over all channels, while the result counts frames. In
        // stereo the chunk holds 8192 shorts, so one call yields at most 4096 frames.
        int got = stb_vorbis_get_samples_short_interleaved(vorbis.get(), sound.info.channels, chunk.data(),
                                                           static_cast<int>(chunk.size()));
        if (got <= 0) break;
        const auto count = static_cast<std::size_t>(got) * channels;
        // With 4000 stated stereo frames the buffer holds 8000 samples; a first chunk of 4096
        // frames needs 8192, so it grows before the copy writes past its end.
        if ((frames * channels) + count > sound.samples.size()) sound.samples.resize((frames * channels) + count);
        std::copy(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(count),
                  sound.samples.begin() + static_cast<std::ptrdiff_t>(frames * channels));
        frames += static_cast<std::size_t>(got);
    }
    // Cuts the zeros left over when the stream ends before its stated length; the frame count is
    // then replaced so that info and samples agree.
    sound.samples.resize(frames * channels);
    sound.info.frames = static_cast<std::uint32_t>(frames);
    if (frames == 0) {
        if (error) *error = "Ogg Vorbis file holds no samples";
        return std::nullopt;
    }
    return sound;
}

}  // namespace platform::audio
