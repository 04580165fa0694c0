/*
 * Plays sound clips through emscripten's OpenAL, next to a silent backend for pages without audio.
 * Open creates the device, the context and a fixed pool of sources. LoadClip decodes a file into
 * an OpenAL buffer and gives out its id; Play puts that buffer on a source that isn't busy, and
 * the voice id it returns leads Stop, SetVolume and IsPlaying back to that source through _voices.
 * g_open tells the static functions whether an output exists. The silent backend gives out clip
 * ids only for files whose sound info can be read.
 */
#include "platform/html5/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>
#include <fmt/format.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/audio/OggVorbis.h"
#include "platform/audio/SoundFile.h"
#include "platform/audio/Wav.h"

// emscripten's OpenAL keeps its Web Audio contexts in AL.contexts[id].audioCtx.
EM_JS(void, hc_audio_install_page_hooks, (), {
    Module.hcAudioPausedByPage = false;
    var each = function(action) {
        if (typeof AL == = "undefined" || !AL.contexts) return;
        for (var id in AL.contexts) {
            var context = AL.contexts[id];
            if (!context || !context.audioCtx) continue;
            try {
                action(context.audioCtx);
            } catch (e) {
            }
        }
    };
    Module.hcEachAudioContext = each;
    Module.hcPauseAudio = function() {
        // Remembers that the page itself asked for silence, so that a later gesture doesn't start
        // the audio again.
        Module.hcAudioPausedByPage = true;
        each(function(audio) { audio.suspend(); });
    };
    Module.hcResumeAudio = function() {
        Module.hcAudioPausedByPage = false;
        each(function(audio) { audio.resume(); });
    };
});

EM_JS(void, hc_audio_resume_after_gesture, (), {
    if (!Module.hcEachAudioContext || Module.hcAudioPausedByPage) return;
    Module.hcEachAudioContext(function(audio) {
        if (audio.state == = "suspended") audio.resume();
    });
});

EM_JS(int, hc_audio_running, (), {
    var running = 0;
    if (Module.hcEachAudioContext)
        Module.hcEachAudioContext(function(audio) {
            if (audio.state == = "running") running = 1;
        });
    return running;
});

namespace platform::html5 {
namespace {

bool g_open = false;  // an output exists whose contexts the hooks reach

}  // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string* error, int voices) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no audio device (Web Audio is missing)";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (error) *error = "the browser refused an audio context";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend());
    backend->_device = device;
    backend->_context = context;
    // At least one source is asked for, even when voices is 0 or negative.
    backend->_sources.assign(static_cast<std::size_t>(std::max(voices, 1)), 0);
    alGenSources(static_cast<ALsizei>(backend->_sources.size()), backend->_sources.data());
    if (alGetError() != AL_NO_ERROR) {
        if (error) *error = "no audio sources";
        // The backend already owns the device and context, so returning destroys it and closes
        // both. Emptying the list first keeps its destructor from stopping and deleting sources
        // that were never made.
        backend->_sources.clear();
        return nullptr;
    }
    backend->_voices.Resize(backend->_sources.size());
    hc_audio_install_page_hooks();
    g_open = true;
    return backend;
}

// The order matters: OpenAL refuses to delete a buffer that is still attached to a source, so the
// sources go first. The context is then released and destroyed before its device is closed.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    g_open = false;
    if (!_sources.empty()) {
        for (unsigned source : _sources) alSourceStop(source);
        alDeleteSources(static_cast<ALsizei>(_sources.size()), _sources.data());
    }
    if (!_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(_buffers.size()), _buffers.data());
    alcMakeContextCurrent(nullptr);
    if (_context) alcDestroyContext(static_cast<ALCcontext*>(_context));
    if (_device) alcCloseDevice(static_cast<ALCdevice*>(_device));
}

void OpenAlAudioBackend::ResumeAfterGesture() {
    if (g_open) hc_audio_resume_after_gesture();
}

bool OpenAlAudioBackend::Running() { return g_open && hc_audio_running() != 0; }

audio::ClipId OpenAlAudioBackend::LoadClip(const std::filesystem::path& file) {
    // Normalising makes "sfx/../sfx/hit.wav" and "sfx/hit.wav" the same clip. Failed loads aren't
    // remembered, so asking again reads the file again.
    std::string key = file.lexically_normal().string();
    if (auto it = _clipByPath.find(key); it != _clipByPath.end()) return it->second;

    std::string error;
    audio::WavInfo info;
    std::vector<std::int16_t> samples;
    if (file.extension() == ".ogg") {
        auto sound = audio::DecodeOgg(file, &error);
        if (sound) {
            info = sound->info;
            samples = std::move(sound->samples);
        }
    } else if (auto wav = audio::ReadWav16(file, &info)) {
        samples = std::move(*wav);
    } else {
        error = "not a 16-bit WAV file";
    }
    if (samples.empty() || (info.channels != 1 && info.channels != 2)) {
        Debug::LogWarning(fmt::format("cannot load sound '{}': {}", key, error.empty() ? "no samples" : error));
        return 0;
    }
    ALuint buffer = 0;
    // Clears any older error, so the check below concerns only this buffer.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), info.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Debug::LogWarning(fmt::format("cannot load sound '{}': the audio output refused its samples", key));
        return 0;
    }
    _buffers.push_back(buffer);
    // The id is the buffer's position plus one: the first clip gets 1, and Play reads _buffers[0]
    // for it. That leaves 0 to mean failure, and it only holds as long as buffers aren't removed
    // from the middle.
    auto id = static_cast<audio::ClipId>(_buffers.size());
    _clipByPath.emplace(key, id);
    return id;
}

audio::VoiceId OpenAlAudioBackend::Play(audio::ClipId clip, float volume, bool loop) {
    if (clip == 0 || clip > _buffers.size()) return 0;
    // A one-shot sound is dropped while the output isn't running, rather than being heard late; a
    // loop is started anyway, as it is still wanted once the output runs.
    if (!loop && !Running()) return 0;
    int free = -1;
    for (std::size_t i = 0; i < _sources.size(); ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(_sources[i], AL_SOURCE_STATE, &state);
        // A paused source counts as busy, just as IsPlaying counts it as playing. When every
        // source is busy the new sound is dropped with 0 and no playing voice is cut off.
        if (state != AL_PLAYING && state != AL_PAUSED) {
            free = static_cast<int>(i);
            break;
        }
    }
    if (free < 0) return 0;
    const auto index = static_cast<std::size_t>(free);
    ALuint source = _sources[index];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(_buffers[clip - 1]));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    alSourcePlay(source);
    return _voices.Start(index);
}

void OpenAlAudioBackend::Stop(audio::VoiceId voice) {
    // A voice that no longer has a slot gives a negative index, and the call does nothing;
    // SetVolume and IsPlaying treat it the same way.
    int index = _voices.SlotOf(voice);
    if (index < 0) return;
    alSourceStop(_sources[static_cast<std::size_t>(index)]);
    _voices.Release(voice);
}

void OpenAlAudioBackend::SetVolume(audio::VoiceId voice, float volume) {
    int index = _voices.SlotOf(voice);
    if (index >= 0) alSourcef(_sources[static_cast<std::size_t>(index)], AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

bool OpenAlAudioBackend::IsPlaying(audio::VoiceId voice) const {
    int index = _voices.SlotOf(voice);
    if (index < 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(_sources[static_cast<std::size_t>(index)], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

audio::ClipId SilentAudioBackend::LoadClip(const std::filesystem::path& file) {
    std::string key = file.lexically_normal().string();
    if (auto it = _clipByPath.find(key); it != _clipByPath.end()) return it->second;
    // The file is still checked, so a missing or unreadable sound gives 0 here as it does with
    // real output.
    if (!audio::ReadSoundInfo(file)) return 0;
    // Each new file adds one entry, so the ids run 1, 2, 3 and a failed file uses none up.
    auto id = static_cast<audio::ClipId>(_clipByPath.size() + 1);
    _clipByPath.emplace(key, id);
    return id;
}

}  // namespace platform::html5
