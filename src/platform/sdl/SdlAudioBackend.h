#pragma once
// Audio output through SDL2_mixer: WAV clips as Mix_Chunks, voices on mixer channels. A voice id
// names one start on one channel; once that channel plays something else, the id is dead.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/VoiceSlots.h"

struct Mix_Chunk;

namespace platform::sdl {

class SdlAudioBackend final : public audio::AudioBackend {
public:
    // Opens the default output device; null (and `error` set to one line) when there is none.
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error = nullptr, int channels = 16);
    ~SdlAudioBackend() override;

    audio::ClipId LoadClip(const std::filesystem::path& file) override;
    audio::VoiceId Play(audio::ClipId clip, float volume, bool loop) override;
    void Stop(audio::VoiceId voice) override;
    void SetVolume(audio::VoiceId voice, float volume) override;
    bool IsPlaying(audio::VoiceId voice) const override;

private:
    SdlAudioBackend() = default;
    // The channel `voice` still owns, or -1.

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    std::vector<std::unique_ptr<Mix_Chunk, ChunkDeleter>> _clips;  // id - 1
    std::unordered_map<std::string, audio::ClipId> _clipByPath;
    audio::VoiceSlots _voices;  // by mixer channel
};

}  // namespace platform::sdl
