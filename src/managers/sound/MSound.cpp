/*
 * Resolves a sound type to a configured clip and hands it to one of three audio sources: music,
 * one-shots or the loop. OnEnable fills in the sources before the routine starts, since the play
 * methods only look them up and skip a missing one. The routine needs CData before it subscribes,
 * because the play methods read SoundEnabled from it.
 */
#include "managers/sound/MSound.h"

#include "contracts/CData.h"
#include "core/Container.h"
#include "platform/GameObject.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

namespace {
using utils::KelvaneLog;

std::shared_ptr<platform::AudioClip> LoadClip(const AudioClipSettings& entry) {
    // An empty clip name skips the loader and counts as a missing clip; the callers log it.
    if (entry.Clip().empty()) return nullptr;
    return platform::AudioClip::Load(entry.Clip());
}
}  // namespace

platform::AudioSource* MSound::EnsureSource(platform::Weak<platform::AudioSource>& source) {
    // A source that is still alive is kept, so enabling again adds no second one.
    if (!source) source = gameObject()->AddComponent<platform::AudioSource>();
    return source.Get();
}

void MSound::OnEnable() {
    EnsureSource(musicSource);
    EnsureSource(soundSource);
    EnsureSource(loopedSoundSource);
    _contract = CSound::Get(this, "");
    platform::StartRoutine(_lifetimeDisposables, EnableAsync());
}

void MSound::OnDisable() { _lifetimeDisposables.Clear(); }

platform::Task<> MSound::EnableAsync() {
    auto& common = tarnwick::common::App::Common();
    _data = co_await common.ResolveAsync<CData>();
    _lifetimeDisposables.Add(_contract->PlaySound.Subscribe([this](SoundType type) { PlaySound(type); }));
    _lifetimeDisposables.Add(_data->SoundEnabled.Subscribe([this](bool on) {
        // A false value stops nothing here; the mute subscription below silences the sources.
        if (on) PlayMusic(settings.Music());
    }));
    _lifetimeDisposables.Add(_contract->PlayLoopedSound.Subscribe([this](SoundType type) { PlayLoopedSound(type); }));
    _lifetimeDisposables.Add(_contract->StopLoopedSound.Subscribe([this] { StopLoopedSound(); }));
    _lifetimeDisposables.Add(common.Register(_contract));
    _lifetimeDisposables.Add(_data->SoundEnabled.Subscribe([this](bool on) { SetMuted(!on); }));
}

std::shared_ptr<platform::AudioClip> MSound::FindClip(SoundType type, float& volume) const {
    for (const auto& entry : settings.SoundClips()) {
        // The first entry of the type decides, even if its clip fails to load; later duplicates
        // are not tried. Without an entry the caller's volume stays untouched.
        if (entry.Type() != type) continue;
        volume = entry.Volume();
        auto clip = LoadClip(entry);
        if (!clip) KelvaneLog::LogWarningFormat("[MSound] {0} sound is missing", NameOf(type));
        return clip;
    }
    // No entry at all: the configuration lacks this type. Skipped like a missing clip.
    KelvaneLog::LogWarningFormat("[MSound] {0} sound is missing", NameOf(type));
    return nullptr;
}

void MSound::PlaySound(SoundType type) {
    float volume = 1.0f;
    auto clip = FindClip(type, volume);
    // The switch is tested after the lookup, so a missing clip is logged even while sound is off.
    if (!clip || !_data->SoundEnabled.Value()) return;
    if (auto* source = soundSource.Get()) source->PlayOneShot(clip, volume);
}

void MSound::PlayLoopedSound(SoundType type) {
    float volume = 1.0f;
    auto clip = FindClip(type, volume);
    auto* source = loopedSoundSource.Get();
    if (!clip || !source) return;
    // Volume and loop flag are written only along with a new clip; a repeated request for the same
    // clip goes straight to Play.
    if (source->clip() != clip) {
        source->SetClip(clip);
        source->SetVolume(volume);
        source->SetLoop(true);
    }
    // With sound off the clip is prepared but not started. Turning sound on restarts only the
    // music, so this loop then waits for another request.
    if (_data->SoundEnabled.Value()) source->Play();
}

void MSound::StopLoopedSound() {
    if (auto* source = loopedSoundSource.Get()) source->Stop();
}

void MSound::PlayMusic(const MusicClipSettings& music) {
    auto clip = LoadClip(music);
    auto* source = musicSource.Get();
    if (!clip) {
        KelvaneLog::LogWarningFormat("[MSound] {0} music is missing", NameOf(music.Type()));
        return;
    }
    if (!source) return;
    if (source->clip() != clip) {
        source->SetClip(clip);
        source->SetVolume(music.Volume());
        source->SetLoop(true);
    }
    if (_data->SoundEnabled.Value()) source->Play();
}

void MSound::SetMuted(bool muted) {
    // Each source is checked separately, so one that is gone does not keep the others from being
    // switched.
    for (auto* source : {musicSource.Get(), soundSource.Get(), loopedSoundSource.Get()})
        if (source) source->SetMute(muted);
}

}  // namespace kelvane::hypercasual
