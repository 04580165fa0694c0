/*
 * Plays one main clip, tracked by _voice, and overlapping one-shots, tracked in a list, through
 * the installed backend. Volume and mute changes are pushed to the voices already sounding.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace platform {

// The product is clamped, so volume 0.5 with scale 3 plays at 1.
float AudioSource::EffectiveVolume(float scale) const { return _mute ? 0.0f : std::clamp(_volume * scale, 0.0f, 1.0f); }

void AudioSource::ForgetFinishedOneShots() {
    auto& backend = Audio::Backend();
    std::erase_if(_oneShots, [&](const OneShot& s) { return !backend.IsPlaying(s.voice); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing.
    if (clip == _clip) return;
    if (_voice) Audio::Backend().Stop(_voice);
    _voice = 0;
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    auto& backend = Audio::Backend();
    if (_voice) backend.SetVolume(_voice, EffectiveVolume());
    ForgetFinishedOneShots();
    for (auto& s : _oneShots) backend.SetVolume(s.voice, EffectiveVolume(s.scale));
}

void AudioSource::SetMute(bool mute) {
    if (mute == _mute) return;
    _mute = mute;
    // Setting the unchanged volume again sends the new effective volume to the main voice and the
    // one-shots.
    SetVolume(_volume);
}

void AudioSource::Play() {
    auto& backend = Audio::Backend();
    if (_voice) backend.Stop(_voice);
    _voice = 0;
    if (!_clip) return;
    _voice = backend.Play(_clip->id(), EffectiveVolume(), _loop);
}

void AudioSource::Stop() {
    auto& backend = Audio::Backend();
    if (_voice) backend.Stop(_voice);
    _voice = 0;
    for (auto& s : _oneShots) backend.Stop(s.voice);
    _oneShots.clear();
}

bool AudioSource::isPlaying() const { return _voice != 0 && Audio::Backend().IsPlaying(_voice); }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) return;
    // Pruning here keeps the list from growing with each sound played.
    ForgetFinishedOneShots();
    auto voice = Audio::Backend().Play(clip->id(), EffectiveVolume(volumeScale), false);
    // The raw scale is kept so that later volume changes can recompute this voice's level.
    if (voice) _oneShots.push_back({voice, volumeScale});
}

}  // namespace platform
