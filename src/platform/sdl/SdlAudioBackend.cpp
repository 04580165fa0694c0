/*
 * Plays sound clips on SDL_mixer channels, with the channel number doubling as the index into the
 * voice slots. LoadClip gives the ids that Play takes, and Play gives the voice ids that Stop,
 * SetVolume and IsPlaying turn back into a channel through SlotOf. An id of 0 stands for no clip
 * or no voice.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"

namespace platform::sdl {

void SdlAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = fmt::format("no audio: {}", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = fmt::format("no audio device: {}", Mix_GetError());
        // Undoes the subsystem start above, since no backend exists whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    int allocated = Mix_AllocateChannels(std::max(channels, 1));
    // Sized by what the mixer really allocated, so each channel number has a slot.
    backend->_voices.Resize(static_cast<std::size_t>(allocated));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    // Chunks must be freed while the mixer is open; left to the member's own destruction, they
    // would go after Mix_CloseAudio.
    _clips.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

audio::ClipId SdlAudioBackend::LoadClip(const std::filesystem::path& file) {
    // Normalised, so "a/./b.wav" and "a/b.wav" share one chunk.
    std::string key = file.lexically_normal().string();
    auto it = _clipByPath.find(key);
    if (it != _clipByPath.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
    if (!chunk) {
        Debug::LogWarning(fmt::format("cannot load sound '{}': {}", key, Mix_GetError()));
        return 0;
    }
    _clips.emplace_back(chunk);
    // The size after the append is the id: the first clip gets 1 and sits at index 0.
    auto id = static_cast<audio::ClipId>(_clips.size());
    _clipByPath.emplace(key, id);
    return id;
}

audio::VoiceId SdlAudioBackend::Play(audio::ClipId clip, float volume, bool loop) {
    if (clip == 0 || clip > _clips.size()) return 0;
    // Channel -1 asks for a free one, and the call fails when all are busy. Loops of -1 repeat
    // until halted, 0 plays once.
    int channel = Mix_PlayChannel(-1, _clips[clip - 1].get(), loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= _voices.size()) return 0;
    // A channel keeps its volume between sounds, so each start sets it: 0.5 becomes 64 of 128.
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    return _voices.Start(static_cast<std::size_t>(channel));
}

void SdlAudioBackend::Stop(audio::VoiceId voice) {
    int channel = _voices.SlotOf(voice);
    // A stale id ends here, so it can't halt a newer sound on the same channel.
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    _voices.Release(voice);
}

void SdlAudioBackend::SetVolume(audio::VoiceId voice, float volume) {
    int channel = _voices.SlotOf(voice);
    if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool SdlAudioBackend::IsPlaying(audio::VoiceId voice) const {
    int channel = _voices.SlotOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace platform::sdl
