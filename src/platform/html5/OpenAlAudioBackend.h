#pragma once
// Audio output in the browser through emscripten's OpenAL (Web Audio underneath): clips (.ogg via
// stb_vorbis, .wav) decoded once into AL buffers, voices on a small pool of AL sources. A voice
// id names one start on one source; once that source plays something else, the id is dead.
// Browsers keep audio suspended until the user interacts with the page: ResumeAfterGesture is
// called from the input handlers, and while the output is suspended one-shot sounds are not
// started at all (they would otherwise all burst out at the first touch); loops start and are
// heard once it runs. The page can pause and resume the output with Module.hcPauseAudio() and
// Module.hcResumeAudio() (when it is hidden and shown again).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/VoiceSlots.h"

namespace platform::html5 {

class OpenAlAudioBackend final : public audio::AudioBackend {
public:
    // Opens the default device and a context; null (and `error` set to one line) when there is none.
    static std::unique_ptr<OpenAlAudioBackend> Open(std::string* error = nullptr, int voices = 16);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    audio::ClipId LoadClip(const std::filesystem::path& file) override;
    audio::VoiceId Play(audio::ClipId clip, float volume, bool loop) override;
    void Stop(audio::VoiceId voice) override;
    void SetVolume(audio::VoiceId voice, float volume) override;
    bool IsPlaying(audio::VoiceId voice) const override;

    // Resumes a suspended output; call from inside a user input event (no effect while the page
    // has paused it).
    static void ResumeAfterGesture();
    // Whether the output is running (not suspended by the browser or the page).
    static bool Running();

private:
    OpenAlAudioBackend() = default;
    // The source index `voice` still owns, or -1.

    void* _device = nullptr;         // ALCdevice*
    void* _context = nullptr;        // ALCcontext*
    std::vector<unsigned> _buffers;  // id - 1
    std::unordered_map<std::string, audio::ClipId> _clipByPath;
    std::vector<unsigned> _sources;
    audio::VoiceSlots _voices;  // by index into _sources
};

// No output (no audio device, or the browser refused one): clips load so that their lengths are
// known, voices never start.
class SilentAudioBackend final : public audio::AudioBackend {
public:
    audio::ClipId LoadClip(const std::filesystem::path& file) override;
    audio::VoiceId Play(audio::ClipId, float, bool) override { return 0; }
    void Stop(audio::VoiceId) override {}
    void SetVolume(audio::VoiceId, float) override {}
    bool IsPlaying(audio::VoiceId) const override { return false; }

private:
    std::unordered_map<std::string, audio::ClipId> _clipByPath;
};

}  // namespace platform::html5
