/*
 * Simulates audio output without making a sound: clips take their length from ReadSoundInfo, and a
 * voice counts as playing until it is stopped or, unless it loops, its clip's length has passed on
 * the clock. LoadClip has to come first, because Play accepts only ids it handed out. New clips,
 * started voices and changes to playing voices are recorded as events; calls on unknown or
 * finished voices leave none.
 */
#include <algorithm>

#include "platform/Engine.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundFile.h"

namespace platform::audio {

RecordingAudioBackend::RecordingAudioBackend(std::function<double()> clock) : _clock(std::move(clock)) {}

// Dropping the older half shifts the rest forward, so a position in _events noted earlier may then
// hold another event.
void RecordingAudioBackend::Record(Event event) {
    // A long run (the browser, a soak) keeps only the recent calls: drop the older half at the cap.
    if (_events.size() >= kKeptEvents)
        _events.erase(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(kKeptEvents / 2));
    _events.push_back(std::move(event));
}

// A clock given to the constructor wins over engine time. With neither, time stands at 0 and a
// voice of a clip with any length plays until stopped.
double RecordingAudioBackend::Now() const {
    if (_clock) return _clock();
    return Engine::HasCurrent() ? Engine::Current().time().realtimeSinceStartup : 0.0;
}

ClipId RecordingAudioBackend::LoadClip(const std::filesystem::path& file) {
    // Normalizing makes "a/../b.wav" and "b.wav" share one clip. It works on the text alone, so
    // links are not resolved.
    auto key = file.lexically_normal().string();
    if (auto it = _clipByPath.find(key); it != _clipByPath.end()) return it->second;
    auto info = ReadSoundInfo(file);
    // A failed load is not remembered, so a later call reads the file again.
    if (!info) return 0;
    _clips.push_back({file.stem().string(), info->seconds()});
    // Ids are the index plus one, which leaves 0 for failure: the first clip is id 1 at _clips[0].
    auto id = static_cast<ClipId>(_clips.size());
    _clipByPath.emplace(key, id);
    Record({Call::Load, 0, id, _clips.back().name, 0, false, Now()});
    return id;
}

VoiceId RecordingAudioBackend::Play(ClipId clip, float volume, bool loop) {
    if (clip == 0 || clip > _clips.size()) return 0;
    if (_voiceOrder.size() >= 1024) {
        // Forget finished voices so that a long headless run stays small.
        std::erase_if(_voiceOrder, [this](VoiceId v) {
            if (IsPlaying(v)) return false;
            _voices.erase(v);
            return true;
        });
    }
    // Voice ids only count up, so the id of a forgotten voice does not come to mean a later sound.
    VoiceId id = _nextVoice++;
    _voices[id] = Voice{clip, volume, loop, Now(), false};
    _voiceOrder.push_back(id);
    Record({Call::Play, id, clip, ClipName(clip), volume, loop, Now()});
    return id;
}

void RecordingAudioBackend::Stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || !IsPlaying(voice)) return;
    // The voice is marked, not erased, so FindVoice still returns it until Play prunes finished
    // voices.
    it->second.stopped = true;
    Record({Call::Stop, voice, it->second.clip, ClipName(it->second.clip), it->second.volume, false, Now()});
}

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || !IsPlaying(voice)) return;
    it->second.volume = volume;
    Record({Call::SetVolume, voice, it->second.clip, ClipName(it->second.clip), volume, it->second.loop, Now()});
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end() || it->second.stopped) return false;
    if (it->second.loop) return true;
    // A clip of 1.5 seconds started at 10.0 plays up to, but not including, 11.5.
    return Now() - it->second.startedAt < _clips[it->second.clip - 1].seconds;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::FindVoice(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? nullptr : &it->second;
}

std::vector<VoiceId> RecordingAudioBackend::PlayingVoices() const {
    std::vector<VoiceId> out;
    for (auto id : _voiceOrder)
        if (IsPlaying(id)) out.push_back(id);
    return out;
}

std::string RecordingAudioBackend::ClipName(ClipId clip) const {
    return clip >= 1 && clip <= _clips.size() ? _clips[clip - 1].name : std::string();
}

}  // namespace platform::audio
